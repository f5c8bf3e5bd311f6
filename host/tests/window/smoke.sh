#!/usr/bin/env bash
# Window tests of VolantisPro under Xvfb; run inside xvfb-run and dbus-run-session:
#   smoke.sh main <VolantisPro>          window, front end drawn, second start hands over
#   smoke.sh links <VolantisPro-fixture> outside links reach the opener, the page stays, an
#                                        iframe, window.open or click() without the player
#                                        opens nothing, a screenshot download is saved,
#                                        F11 reaches the host, a second start restores the
#                                        minimised window, WebGL 2 and local storage work
set -euo pipefail
mode=$1 app=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private profile, and an https/mailto handler that records what the host opens.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export VOLANTIS_OPEN_LOG=$work/opened.log
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$work/dl"
echo "XDG_DOWNLOAD_DIR=\"$work/dl\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
cat > "$work/record-open" <<'SH'
#!/bin/sh
printf '%s\n' "$1" >> "$VOLANTIS_OPEN_LOG"
SH
chmod +x "$work/record-open"
cat > "$XDG_DATA_HOME/applications/volantis-test-opener.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Opener recorder
Exec=$work/record-open %u
NoDisplay=true
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;
DESKTOP
{
  echo "[Default Applications]"
  for s in http https mailto tel; do echo "x-scheme-handler/$s=volantis-test-opener.desktop"; done
} > "$XDG_CONFIG_HOME/mimeapps.list"
touch "$VOLANTIS_OPEN_LOG"

start() {
  "$app" >> "$work/app.log" 2>&1 &
  pids+=($!)
}
window_count() { xwininfo -root -tree | grep -c '"Volantis Pro"' || true; }
wait_window() {
  for _ in $(seq 1 60); do
    [ "$(window_count)" -ge 1 ] && return 0
    sleep 0.5
  done
  cat "$work/app.log" >&2
  fail "no window titled Volantis Pro"
}
geometry() { xwininfo -name "Volantis Pro" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
shot() { xwd -name "Volantis Pro" -silent > "$work/shot.xwd" && node "$here/xwd-stats.js" "$work/shot.xwd"; }
json() { node -e 'const o=JSON.parse(process.argv[1]); console.log(o[process.argv[2]])' "$1" "$2"; }
# Colour of one pixel (x y) of the window as "r g b".
pixel() {
  xwd -name "Volantis Pro" -silent > "$work/px.xwd"
  node -e '
    const b = require("fs").readFileSync(process.argv[1]);
    const h = (i) => b.readUInt32BE(i * 4);
    const o = h(0) + h(19) * 12 + Number(process.argv[3]) * h(12) + Number(process.argv[2]) * 4;
    console.log(b[o + 2], b[o + 1], b[o]);' "$work/px.xwd" "$1" "$2"
}
opened() { grep -cxF "$1" "$VOLANTIS_OPEN_LOG" || true; }

case $mode in
main)
  start
  wait_window
  [ "$(geometry)" = "1440x900" ] || fail "window is $(geometry), not 1440x900"
  # The front end draws over the navy background once its scripts ran.
  drawn() { local s; s=$(shot); [ "$(json "$s" colors)" -ge 64 ]; }
  wait_until 30 drawn || fail "the window stays blank: $(shot)"
  echo "screenshot: $(shot)"
  # A second start hands over to the first and ends with status 0.
  timeout 30 "$app" >> "$work/app.log" 2>&1 || fail "second start ended with status $?"
  sleep 1
  [ "$(window_count)" -eq 1 ] || fail "$(window_count) windows after a second start"
  kill -0 "${pids[0]}" || fail "the first instance ended"
  ;;
links)
  # Fullscreen needs a window manager; the window itself is the same with or without one.
  openbox > "$work/wm.log" 2>&1 &
  pids+=($!)
  sleep 1
  start
  wait_window
  # The bar: WebGL 2 (red 255), first stored run (green 40), origin volantis://localhost (blue 255).
  probe() { [ "$(pixel 5 5)" = "255 40 255" ]; }
  wait_until 30 probe || fail "test page facts are $(pixel 5 5), not 255 40 255"
  wid=$(xdotool search --name '^Volantis Pro$' | head -1)
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
  # A new-window link goes to the system, twice: the page is still there after the first.
  click 700 240
  wait_until 10 '[ "$(opened https://example.invalid/blank)" -ge 1 ]' || fail "click not opened"
  # A same-window link to an outside site: opened outside, the navigation cancelled.
  click 700 640
  wait_until 10 '[ "$(opened https://example.invalid/same)" -ge 1 ]' || fail "navigation not opened"
  sleep 1
  click 700 240
  wait_until 10 '[ "$(opened https://example.invalid/blank)" -ge 2 ]' || fail "the page left after a click"
  [ "$(wc -l < "$VOLANTIS_OPEN_LOG")" -eq 3 ] || fail "unexpected opens: $(cat "$VOLANTIS_OPEN_LOG")"
  for u in frame popup synthetic script; do
    [ "$(opened "https://example.invalid/$u")" -eq 0 ] || fail "$u was opened without the player"
  done
  # The screenshot download: saved as a PNG in the download folder, nothing opened, page kept.
  click 700 865
  shot_file="$work/dl/flight-1765886400000.png"
  wait_until 10 '[ -s "$shot_file" ]' || fail "screenshot not saved: $(ls -la "$work/dl")"
  [ "$(head -c 8 "$shot_file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the saved file is no PNG"
  [ "$(ls "$work/dl" | wc -l)" -eq 1 ] || fail "unexpected downloads: $(ls "$work/dl")"
  [ "$(wc -l < "$VOLANTIS_OPEN_LOG")" -eq 3 ] || fail "the screenshot was opened: $(cat "$VOLANTIS_OPEN_LOG")"
  wait_until 10 probe || fail "the page left after the screenshot: $(pixel 5 5)"
  # F11 reaches the host through the page script and the command bridge.
  xdotool windowactivate --sync "$wid"
  xdotool mousemove --window "$wid" 700 20 click 1 key F11
  wait_until 10 '[ "$(geometry)" = "1920x1080" ]' || fail "F11 did not make the window fullscreen ($(geometry))"
  xdotool key F11
  wait_until 10 '[ "$(geometry)" = "1440x900" ]' || fail "second F11 did not leave fullscreen ($(geometry))"
  # A second start brings the minimised window back and opens no other.
  map_state() { xwininfo -id "$wid" | awk '/Map State:/{print $3}'; }
  xdotool windowminimize --sync "$wid"
  wait_until 10 '[ "$(map_state)" = IsUnMapped ]' || fail "window not minimised ($(map_state))"
  timeout 30 "$app" >> "$work/app.log" 2>&1 || fail "second start ended with status $?"
  wait_until 10 '[ "$(map_state)" = IsViewable ]' || fail "window still minimised ($(map_state))"
  [ "$(window_count)" -eq 1 ] || fail "$(window_count) windows after a second start"
  # Local storage survives a restart on the custom scheme.
  kill "${pids[1]}"; wait "${pids[1]}" 2>/dev/null || true
  start
  wait_window
  second_run() { [ "$(pixel 5 5 | cut -d' ' -f2)" = 80 ]; }
  wait_until 30 second_run || fail "local storage was not kept: $(pixel 5 5)"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
