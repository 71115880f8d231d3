/* Input for KWin through its org_kde_kwin_fake_input protocol, so that the
 * compositor's own focus and stacking rules see every event (XTEST input
 * would go straight into Xwayland).
 *
 * It stays connected, reading commands from stdin, because KWin's seat has
 * a pointer and a keyboard only while a fake input device exists: a client
 * per event would make Xwayland drop and take its wl_pointer and wl_keyboard
 * each time, and lose events in between. WAYLAND_DISPLAY names the socket.
 * Commands, one a line, each answered with "ok" once KWin has handled it:
 *   move X Y     pointer to absolute output coordinates
 *   button CODE  press and release an evdev button (0x110 left, 0x111 right)
 *   key CODE     press and release an evdev key (28 Enter, 1 Escape, ...)
 *
 * Built at test time against code that wayland-scanner generates from
 * plasma-wayland-protocols' fake-input.xml. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>
#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input *fake_input;

static void global_added(void *data, struct wl_registry *registry, uint32_t name,
                         const char *interface, uint32_t version)
{
  (void)data;
  /* Version 4 brings keyboard_key; version 3 pointer_motion_absolute. */
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name)
{
  (void)data; (void)registry; (void)name;
}

static const struct wl_registry_listener registry_listener = { global_added, global_removed };

int main(void)
{
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kwin_fake_input: cannot connect to the Wayland display\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "kwin_fake_input: the compositor offers no org_kde_kwin_fake_input 4\n");
    return 1;
  }
  /* KWin takes events only from an authenticated client (granted at once). */
  org_kde_kwin_fake_input_authenticate(fake_input, "cdstart tests", "end-to-end tests");

  /* One line a command; "ok" once KWin has handled it (a round trip). */
  char line[256];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin)) {
    char command[16];
    long a = 0, b = 0;
    int fields = sscanf(line, "%15s %li %li", command, &a, &b);
    if (fields == 3 && strcmp(command, "move") == 0) {
      org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int((int)a),
                                                      wl_fixed_from_int((int)b));
    } else if (fields == 2 && strcmp(command, "button") == 0) {
      org_kde_kwin_fake_input_button(fake_input, (uint32_t)a, WL_POINTER_BUTTON_STATE_PRESSED);
      org_kde_kwin_fake_input_button(fake_input, (uint32_t)a, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (fields == 2 && strcmp(command, "key") == 0) {
      org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a, WL_KEYBOARD_KEY_STATE_PRESSED);
      org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
      printf("bad command: %s", line);
      continue;
    }
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "kwin_fake_input: lost the compositor\n");
      return 1;
    }
    printf("ok\n");
  }
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
