/* A pointer for wlroots compositors (sway), through the
 * zwlr_virtual_pointer_v1 protocol, so that clicks pass through the
 * compositor's own focus and stacking rules as a real mouse's would.
 *
 * Connects to $WAYLAND_DISPLAY, creates one pointer and keeps it until its
 * standard input ends. Commands, one a line:
 *   move X Y WIDTH HEIGHT   absolute move in a WIDTH x HEIGHT output layout
 *   click BUTTON            press and release (1 left, 2 middle, 3 right)
 * It answers each with a line "ok" once the compositor has taken the events
 * (a round trip after the last one), or "error ...".
 *
 * One pointer for the whole session, not one a command: with no other
 * pointer device, each new or removed device switches the seat's pointer
 * capability, and wlroots 0.15 (sway 1.7) crashes when Xwayland, catching up
 * with the switch, asks for a relative pointer on a pointer that is gone.
 *
 * Debian ships the protocol's XML in no package, so the two interfaces are
 * written out here as wayland-scanner would; they are small and the
 * protocol is frozen at version 2.
 * Build: cc -o wlr_virtual_pointer wlr_virtual_pointer.c -lwayland-client
 */
#define _POSIX_C_SOURCE 199309L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

/* The interfaces, as in wlr-virtual-pointer-unstable-v1.xml. */
extern const struct wl_interface zwlr_virtual_pointer_v1_interface;

static const struct wl_interface *manager_types[] = {
  &wl_seat_interface, &zwlr_virtual_pointer_v1_interface,
  &wl_seat_interface, &wl_output_interface, &zwlr_virtual_pointer_v1_interface,
};
static const struct wl_message manager_requests[] = {
  {"create_virtual_pointer", "?on", manager_types + 0},
  {"destroy", "", manager_types + 0},
  {"create_virtual_pointer_with_output", "2?o?on", manager_types + 2},
};
static const struct wl_interface zwlr_virtual_pointer_manager_v1_interface = {
  "zwlr_virtual_pointer_manager_v1", 2, 3, manager_requests, 0, NULL,
};

static const struct wl_interface *no_types[5];
static const struct wl_message pointer_requests[] = {
  {"motion", "uff", no_types},
  {"motion_absolute", "uuuuu", no_types},
  {"button", "uuu", no_types},
  {"axis", "uuf", no_types},
  {"frame", "", no_types},
  {"axis_source", "u", no_types},
  {"axis_stop", "uu", no_types},
  {"axis_discrete", "uufi", no_types},
  {"destroy", "", no_types},
};
const struct wl_interface zwlr_virtual_pointer_v1_interface = {
  "zwlr_virtual_pointer_v1", 2, 9, pointer_requests, 0, NULL,
};
enum { CREATE_VIRTUAL_POINTER = 0, MANAGER_DESTROY = 1 };
enum { MOTION_ABSOLUTE = 1, BUTTON = 2, FRAME = 4, POINTER_DESTROY = 8 };

/* Linux input event codes (linux/input-event-codes.h). */
enum { BTN_LEFT = 0x110, BTN_RIGHT = 0x111, BTN_MIDDLE = 0x112 };

static struct wl_proxy *manager;
static struct wl_seat *seat;

static void global(void *data, struct wl_registry *registry, uint32_t name,
                   const char *interface, uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}
static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int button_code(int number) {
  switch (number) {
    case 1: return BTN_LEFT;
    case 2: return BTN_MIDDLE;
    case 3: return BTN_RIGHT;
    default: return 0;
  }
}

static void send_button(struct wl_proxy *pointer, uint32_t button, uint32_t state) {
  wl_proxy_marshal_flags(pointer, BUTTON, NULL, 1, 0, now_ms(), button, state);
  wl_proxy_marshal_flags(pointer, FRAME, NULL, 1, 0);
}

int main(void) {
  struct wl_display *display;
  struct wl_proxy *pointer;
  char line[256];

  setvbuf(stdout, NULL, _IOLBF, 0);
  display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wlr_virtual_pointer: cannot connect to the Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!manager) {
    fprintf(stderr, "wlr_virtual_pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
    return 1;
  }
  pointer = wl_proxy_marshal_flags(manager, CREATE_VIRTUAL_POINTER,
                                   &zwlr_virtual_pointer_v1_interface, 1, 0, seat, NULL);
  if (wl_display_roundtrip(display) < 0) return 1;
  printf("ok\n");  /* ready */

  while (fgets(line, sizeof line, stdin)) {
    unsigned x, y, width, height;
    int number;
    if (sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
      wl_proxy_marshal_flags(pointer, MOTION_ABSOLUTE, NULL, 1, 0, now_ms(), x, y, width, height);
      wl_proxy_marshal_flags(pointer, FRAME, NULL, 1, 0);
    } else if (sscanf(line, "click %d", &number) == 1 && button_code(number)) {
      /* A short press, as a hand makes. */
      struct timespec hold = {0, 40 * 1000000};
      send_button(pointer, button_code(number), WL_POINTER_BUTTON_STATE_PRESSED);
      wl_display_roundtrip(display);
      nanosleep(&hold, NULL);
      send_button(pointer, button_code(number), WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      printf("error: move X Y WIDTH HEIGHT | click 1|2|3\n");
      continue;
    }
    if (wl_display_roundtrip(display) < 0) {
      printf("error: the compositor has gone\n");
      return 1;
    }
    printf("ok\n");
  }
  wl_proxy_marshal_flags(pointer, POINTER_DESTROY, NULL, 1, WL_MARSHAL_FLAG_DESTROY);
  wl_proxy_marshal_flags(manager, MANAGER_DESTROY, NULL, 1, WL_MARSHAL_FLAG_DESTROY);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
