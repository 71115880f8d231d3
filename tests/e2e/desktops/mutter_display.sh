# What mutter shows, asked of mutter itself over D-Bus: the scale it gives
# its monitor, and its own picture of that monitor through a screen cast.
# Sourced by mutter.sh, whose DESK_* variables it reads.
#
# Debian packages: python3-gi; for the screen cast pipewire wireplumber
# gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
# gstreamer1.0-plugins-good

# The scale mutter gives its monitor, as GNOME's display settings read it
# (DisplayConfig.GetCurrentState: each logical monitor's scale).
desk_monitor_scale() {
  DBUS_SESSION_BUS_ADDRESS=$DESK_BUS "$DESK_PYTHON" - <<'PYTHON'
from gi.repository import Gio
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
state = bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                      "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None, None,
                      Gio.DBusCallFlags.NONE, 5000, None).unpack()
print(" ".join("%g" % logical[2] for logical in state[2]))
PYTHON
}

# What the screen cast needs and is not installed, if anything.
desk_output_picture_missing() {
  local tool missing=
  for tool in pipewire:pipewire wireplumber:wireplumber gst-launch-1.0:gstreamer1.0-tools; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
  done
  gst-inspect-1.0 pipewiresrc >/dev/null 2>&1 || missing="$missing gstreamer1.0-pipewire"
  gst-inspect-1.0 pngenc >/dev/null 2>&1 || missing="$missing gstreamer1.0-plugins-good"
  [ -z "$missing" ] || echo "a screen cast of mutter needs the Debian packages:$missing"
}

# The compositor's own picture of its monitor, as PNG: a screen cast of it
# (org.gnome.Mutter.ScreenCast, RecordMonitor) through PipeWire, one frame
# taken by GStreamer. Fails where PipeWire is not there.
desk_output_picture() {  # desk_output_picture FILE
  [ -n "$DESK_PIPEWIRE_PID" ] || { echo "mutter: no PipeWire for a screen cast" >&2; return 1; }
  XDG_RUNTIME_DIR="$DESK_DIR/run" DBUS_SESSION_BUS_ADDRESS=$DESK_BUS \
    timeout 30 "$DESK_PYTHON" - "$1" 2>>"$DESK_DIR/cast.log" <<'PYTHON'
import subprocess, sys
from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.ScreenCast"
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(path, interface, method, signature=None, *args):
    parameters = GLib.Variant(signature, args) if signature else None
    return bus.call_sync(NAME, path, interface, method, parameters, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()

state = bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                      "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None, None,
                      Gio.DBusCallFlags.NONE, 5000, None).unpack()
connector = state[1][0][0][0]
session = call("/org/gnome/Mutter/ScreenCast", NAME, "CreateSession", "(a{sv})", {})[0]
stream = call(session, NAME + ".Session", "RecordMonitor", "(sa{sv})", connector, {})[0]
loop = GLib.MainLoop()
node = []
def added(connection, sender, path, interface, signal, parameters):
    node.append(parameters.unpack()[0])
    loop.quit()
bus.signal_subscribe(NAME, NAME + ".Stream", "PipeWireStreamAdded", stream, None,
                     Gio.DBusSignalFlags.NONE, added)
call(session, NAME + ".Session", "Start")
GLib.timeout_add_seconds(10, loop.quit)
loop.run()
if not node:
    sys.exit("no PipeWire stream from mutter")
done = subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node[0], "num-buffers=1",
                       "!", "videoconvert", "!", "pngenc", "!", "filesink", "location=" + sys.argv[1]],
                      timeout=20)
call(session, NAME + ".Session", "Stop")
sys.exit(done.returncode)
PYTHON
}
