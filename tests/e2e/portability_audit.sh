#!/bin/bash
# What the Linux program and its window module ask of the machine they run
# on, read from the files themselves: the shipped program has to start on
# any x86-64 desktop from glibc 2.17 on, with the libraries that every such
# desktop has. FLTK, Xft, libjpeg and the C++ runtime travel inside it, so
# nothing may still ask the system for them, and no glibc symbol may be of a
# version newer than 2.17 (the dynamic loader refuses to start a program
# that needs one, before it runs a single instruction of its own).
# Usage: portability_audit.sh PROGRAM MODULE (the window module's shared object)
set -u
PROGRAM=$1
MODULE=$2

NEWEST_GLIBC=2.17
# The libraries every desktop has; the loader itself is named by some links.
ALLOWED="libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 libX11.so.6 libXext.so.6
         libXrender.so.1 libfontconfig.so.1 libfreetype.so.6 ld-linux-x86-64.so.2"
# Libraries opened at run time where the system has them, with a fallback
# where it has not: the cursor theme's (the busy cursor), D-Bus's (the
# accessibility bus), and XRandR's, which FLTK opens to follow the
# screen's size.
OPTIONAL="libXcursor.so.1 libdbus-1.so.3 libXrandr.so.2 libXrandr.so"
INTERPRETER=/lib64/ld-linux-x86-64.so.2

PASSED=0
FAILED=0
pass() { PASSED=$((PASSED + 1)); echo "ok   $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL $1"; [ -z "${2:-}" ] || sed 's/^/       /' <<<"$2"; }

for tool in readelf strings sort; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (binutils, coreutils)" >&2; exit 2; }
done

# The version names a file needs, one "LIBRARY VERSION" a line, from its
# version-needs section.
version_needs() {
  readelf -V --wide "$1" | awk '
    /^Version needs section/ { inside = 1; next }
    /^Version (symbols|definition) section/ { inside = 0 }
    inside && /File:/ { for (i = 1; i < NF; ++i) if ($i == "File:") file = $(i + 1) }
    inside && /Name:/ { for (i = 1; i < NF; ++i) if ($i == "Name:") print file, $(i + 1) }'
}
# The symbols it takes from elsewhere at a version: "SYMBOL@VERSION" a line.
versioned_imports() {
  readelf --dyn-syms --wide "$1" | awk '$7 == "UND" && $8 ~ /@/ { print $8 }' | sort -u
}
# Whether glibc version A is newer than B (both like 2.17 or 2.2.5).
newer() { [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -1)" = "$1" ]; }

audit() {  # audit LABEL FILE
  local label=$1 file=$2 needs highest=0 version too_new=() symbols runpath
  if ! readelf -h "$file" >/dev/null 2>&1; then
    fail "$label: $file is an ELF file" "$(readelf -h "$file" 2>&1 | head -3)"
    return
  fi
  needs=$(version_needs "$file")

  # glibc: the newest version any symbol needs.
  while read -r version; do
    case $version in
      GLIBC_PRIVATE) too_new+=("$version") ;;
      GLIBC_[0-9]*)
        version=${version#GLIBC_}
        newer "$version" "$highest" && highest=$version
        newer "$version" "$NEWEST_GLIBC" && too_new+=("GLIBC_$version") ;;
    esac
  done < <(awk '{ print $2 }' <<<"$needs")
  echo "     $label: the newest glibc version it needs is $highest"
  if [ ${#too_new[@]} -eq 0 ]; then
    pass "$label: needs glibc $NEWEST_GLIBC at most"
  else
    symbols=$(versioned_imports "$file" | grep -F "$(printf '@%s\n' "${too_new[@]}")")
    fail "$label: needs glibc $NEWEST_GLIBC at most (it needs $(printf '%s\n' "${too_new[@]}" |
      sort -V | paste -sd ' ')), for:" "$symbols"
  fi

  # The C++ runtime and libgcc: linked in, so no version of theirs is asked for.
  local runtime
  runtime=$(grep -E ' (GLIBCXX|CXXABI|GCC)_' <<<"$needs")
  if [ -z "$runtime" ]; then
    pass "$label: asks the system for no C++ runtime (no GLIBCXX_, CXXABI_ or GCC_ versions)"
  else
    symbols=$(versioned_imports "$file" | grep -E '@(GLIBCXX|CXXABI|GCC)_' | head -20)
    fail "$label: asks the system for no C++ runtime, but needs:" \
      "$(sort <<<"$runtime")
the first of the symbols that need them:
$symbols"
  fi

  # The libraries it names directly.
  local library foreign=()
  while read -r library; do
    [[ " $(echo $ALLOWED) " == *" $library "* ]] || foreign+=("$library")
  done < <(readelf -d --wide "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  if [ ${#foreign[@]} -eq 0 ]; then
    pass "$label: needs only libraries every desktop has"
  else
    fail "$label: needs only libraries every desktop has, but also needs:" \
      "$(printf '%s\n' "${foreign[@]}")"
  fi

  # What it opens by itself at run time: the names of libraries it carries
  # as text without needing them.
  local opened=() unknown=() needed
  needed=" $(readelf -d --wide "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ') "
  while read -r library; do
    [[ $needed == *" $library "* ]] && continue
    opened+=("$library")
    [[ " $(echo $OPTIONAL) " == *" $library "* ]] || unknown+=("$library")
  done < <(strings -a "$file" | grep -E '^lib[A-Za-z0-9_+.-]*\.so(\.[0-9]+)*$' | sort -u)
  echo "     $label: opens at run time, where the system has them: ${opened[*]:-nothing}"
  if [ ${#unknown[@]} -eq 0 ]; then
    pass "$label: opens at run time only optional libraries"
  else
    fail "$label: opens at run time only optional libraries, but also:" \
      "$(printf '%s\n' "${unknown[@]}")"
  fi
  OPENED+=" ${opened[*]} "

  # A search path baked in at link time would point into the build machine's
  # sysroot, or let a folder beside the program supply a library.
  runpath=$(readelf -d --wide "$file" | grep -E '\((RPATH|RUNPATH)\)')
  if [ -z "$runpath" ]; then
    pass "$label: carries no library search path"
  else
    fail "$label: carries no library search path" "$runpath"
  fi
}

OPENED=
audit "the program" "$PROGRAM"
# The one loader that every x86-64 glibc system has at that path.
interpreter=$(readelf -l --wide "$PROGRAM" 2>/dev/null | sed -n 's/.*Requesting program interpreter: \(.*\)\]$/\1/p')
if [ "$interpreter" = "$INTERPRETER" ]; then
  pass "the program: its loader is $INTERPRETER"
else
  fail "the program: its loader is $INTERPRETER" "it asks for: ${interpreter:-none}"
fi
audit "the window module" "$MODULE"
# The accessibility bus's library is an option, never a need.
if [[ $OPENED == *" libdbus-1.so.3 "* ]]; then
  pass "libdbus-1.so.3 is opened at run time, not needed to start"
else
  fail "libdbus-1.so.3 is opened at run time, not needed to start"
fi

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
