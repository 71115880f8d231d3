// The statically linked C++ runtime's default terminate handler prints the
// name of an uncaught exception's type, for which it carries the whole C++
// demangler (some 46 KB). The program catches what it throws; should
// anything still escape, ending at once is all there is to do.
#include <cstdlib>

// The name is the runtime's own, which this definition replaces.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
