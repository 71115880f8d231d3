# Sourced by the benchmarks that need an X server: start_x_server WORK-FOLDER
# starts a private Xvfb (no window manager, no reset when a client leaves)
# and sets XVFB to its process and X_DISPLAY to its display name, once it
# has one.
start_x_server() {
  local fd _
  exec {fd}>"$1/display"
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  XVFB=$!
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.05; done
  X_DISPLAY=":$(head -1 "$1/display")"
}
