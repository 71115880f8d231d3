#include "ui/fltk/cursor_theme.h"

#include <dlfcn.h>

namespace ui::fltk {
namespace {

using LibraryLoadCursor = ::Cursor (*)(Display*, const char*);

// Looked up once; the library stays loaded for the rest of the program.
LibraryLoadCursor library_load_cursor() {
  static const LibraryLoadCursor function = [] {
    void* library = ::dlopen("libXcursor.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return LibraryLoadCursor{};
    return reinterpret_cast<LibraryLoadCursor>(::dlsym(library, "XcursorLibraryLoadCursor"));
  }();
  return function;
}

}  // namespace

::Cursor load_theme_cursor(Display* display, const char* name) {
  const LibraryLoadCursor load = library_load_cursor();
  return load ? load(display, name) : None;
}

}  // namespace ui::fltk
