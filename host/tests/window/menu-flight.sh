#!/usr/bin/env bash
# Window test of VolantisPro under Xvfb (run inside xvfb-run and dbus-run-session):
#   menu-flight.sh <VolantisPro>
# boot reaches the main menu (its start button is drawn), a click on quick start hides the menu
# and the flight runs (the status bar keeps changing); screenshots of the window in the menu and
# in flight are written to build/artifacts/screenshots/window-menu.png and window-flight.png.
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
artifacts=${VOLANTIS_ARTIFACTS:-$here/../../../build/artifacts/screenshots}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; [ -f "$work/app.log" ] && tail -20 "$work/app.log" >&2; exit 1; }

# A private profile, so stored settings of other runs play no part.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$artifacts"

"$app" > "$work/app.log" 2>&1 &
pids+=($!)

probe() {  # probe [png]: JSON facts of the window now
  xwd -name "Volantis Pro" -silent > "$work/w.xwd" 2>/dev/null || { echo '{}'; return; }
  node "$here/menu-probe.js" "$work/w.xwd" ${1:+"$1"}
}
field() { node -e 'const o=JSON.parse(process.argv[1]); const v=process.argv[2].split(".").reduce((a,k)=>a==null?a:a[k],o); console.log(v==null?"":v)' "$1" "$2"; }

wait_until 30 'xwininfo -name "Volantis Pro" >/dev/null 2>&1' || fail "no window titled Volantis Pro"
menu_drawn() { [ -n "$(field "$(probe)" start.x0)" ]; }
wait_until 90 menu_drawn || fail "the main menu's start button never appeared: $(probe)"
sleep 1
facts=$(probe "$artifacts/window-menu.png")
x0=$(field "$facts" start.x0) y0=$(field "$facts" start.y0) y1=$(field "$facts" start.y1)
echo "menu: $facts"

# Quick start is the button just left of the start button (8 px apart, far wider than 40 px).
wid=$(xdotool search --name '^Volantis Pro$' | head -1)
xdotool mousemove --window "$wid" $((x0 - 48)) $(((y0 + y1) / 2)) click 1
menu_gone() { [ -z "$(field "$(probe)" start.x0)" ]; }
wait_until 60 menu_gone || fail "the menu is still shown after quick start: $(probe)"

# Flying: the status bar (readings, flight time) keeps changing.
bar_moves() {
  local a b
  a=$(field "$(probe)" bar); sleep 2; b=$(field "$(probe)" bar)
  [ -n "$a" ] && [ "$a" != "$b" ]
}
wait_until 90 bar_moves || fail "the flight does not run: the status bar stands still"
echo "flight: $(probe "$artifacts/window-flight.png")"
kill -0 "${pids[0]}" || fail "the simulator ended"
echo "ok: menu-flight"
