/* The floor for a painted menu: map a 385 x 218 window and draw one line of
 * text in the menu's largest font with Xft, as a minimal client would.
 * floor_xft DPI does the same at a display's resolution: the window, the
 * text and its place scaled by DPI / 96, as the menu scales itself. */
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int scaled(int x, double dpi) { return (int)(x * dpi / 96 + 0.5); }

int main(int argc, char** argv) {
  const double dpi = argc > 1 ? atof(argv[1]) : 96;
  Display* display = XOpenDisplay(0);
  if (!display || dpi <= 0) return 1;
  int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                      (unsigned)scaled(385, dpi), (unsigned)scaled(218, dpi), 0, 0,
                                      0xD4D0C8);
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  char name[64];
  snprintf(name, sizeof name, "Arial:bold:italic:pixelsize=%d", scaled(21, dpi));
  XftFont* font = XftFontOpenName(display, screen, name);
  XftDraw* draw = XftDrawCreate(display, window, DefaultVisual(display, screen),
                                DefaultColormap(display, screen));
  XftColor black;
  XRenderColor rgb = {0, 0, 0, 0xFFFF};
  XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                     &rgb, &black);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XftDrawStringUtf8(draw, &black, font, scaled(40, dpi), scaled(42, dpi),
                        (const FcChar8*)"Programm installieren", 21);
      XftDrawRect(draw, &black, 0, 0, 1, 1);  /* a marker the probe waits for */
    }
  }
}
