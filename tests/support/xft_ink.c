/* Prints the ink box of texts in fonts as FLTK opens them through Xft on the
 * display in DISPLAY (its Xft resources apply, as they do to the program):
 *   xft_ink FAMILY PIXEL-SIZE regular|bold|italic|bolditalic TEXT [...]
 * one line "WIDTH HEIGHT" for each group of four arguments: how wide and how
 * tall the text's ink is, the whole text drawn on one line. FLTK asks Xft
 * for a family, a weight, a slant, a pixel size and the iso10646-1 encoding
 * (fl_font_xft.cxx), and so does this. */
#include <X11/Xft/Xft.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static XftFont* open_font(Display* display, const char* family, double size, const char* style) {
  int weight = XFT_WEIGHT_MEDIUM, slant = XFT_SLANT_ROMAN;
  if (strstr(style, "bold")) weight = XFT_WEIGHT_BOLD;
  if (strstr(style, "italic")) slant = XFT_SLANT_ITALIC;
  XftPattern* pattern = XftPatternCreate();
  XftPatternAddString(pattern, XFT_FAMILY, family);
  XftPatternAddInteger(pattern, XFT_WEIGHT, weight);
  XftPatternAddInteger(pattern, XFT_SLANT, slant);
  XftPatternAddDouble(pattern, XFT_PIXEL_SIZE, size);
  XftPatternAddString(pattern, XFT_ENCODING, "iso10646-1");
  XftResult result;
  XftPattern* match = XftFontMatch(display, DefaultScreen(display), pattern, &result);
  XftPatternDestroy(pattern);
  return match ? XftFontOpenPattern(display, match) : NULL;
}

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 1) % 4 != 0) {
    fprintf(stderr, "usage: xft_ink FAMILY PIXEL-SIZE STYLE TEXT [...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  for (int i = 1; i + 3 < argc; i += 4) {
    XftFont* font = open_font(display, argv[i], atof(argv[i + 1]), argv[i + 2]);
    if (!font) return 1;
    XGlyphInfo ink;
    XftTextExtentsUtf8(display, font, (const FcChar8*)argv[i + 3], (int)strlen(argv[i + 3]), &ink);
    printf("%d %d\n", ink.width, ink.height);
    XftFontClose(display, font);
  }
  XCloseDisplay(display);
  return 0;
}
