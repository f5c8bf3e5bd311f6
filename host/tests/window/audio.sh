#!/usr/bin/env bash
# Window test of VolantisPro under Xvfb (run inside xvfb-run and dbus-run-session):
#   audio.sh <VolantisPro>
# the page's sound engine starts in the desktop window: after a click its web audio context is
# created, builds the whole graph and reaches the state "running" through GStreamer, with no
# sound card (the audio sink is chosen below) and no audio error in the page's log.
set -euo pipefail
app=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
fail() { echo "FAIL: $*" >&2; [ -f "$work/app.log" ] && grep -a -E "audio|音频|GStreamer|gst" "$work/app.log" | tail -20 >&2; exit 1; }

# A private profile; the page's console on standard output.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VOLANTIS_WEB_CONSOLE=1
# Xvfb has no sound card and runs no sound server: GStreamer's automatic audio sink, which WebKit
# plays web audio through, then falls back to a fake sink that consumes the samples, so the
# context still runs (GST_DEBUG=autodetect:4 shows the choice).
"$app" > "$work/app.log" 2>&1 &
pids+=($!)

logged() { grep -a -q -F "$1" "$work/app.log"; }

wait_until 30 'xwininfo -name "Volantis Pro" >/dev/null 2>&1' || fail "no window titled Volantis Pro"
wait_until 90 'logged "audio.js 已加载"' || fail "audio.js did not load"
wait_until 90 'logged "=== 翔程 Volantis"' || fail "the page did not boot"
wid=$(xdotool search --name '^Volantis Pro$' | head -1)
# The first gesture anywhere starts the engine; keep clicking the page's corner until it answers.
started() { logged "音频引擎已启动" || logged "音频引擎不可用" || logged "音频初始化失败"; }
for _ in $(seq 1 20); do
  xdotool mousemove --window "$wid" 4 4 click 1
  wait_until 2 started && break
done
logged "音频引擎不可用" && fail "the page found no web audio"
logged "音频初始化失败" && fail "the sound engine failed to start"
logged "音频引擎已初始化 (采样率 " || fail "no start-up line of the sound engine"
logged "常驻音源 53 个" || fail "the persistent voices were not all built"
wait_until 20 'logged "音频上下文: running"' || fail "the audio context never reached the state running"
if grep -a -E "audio\.js: |\[ERROR\].*(音频|audio)" "$work/app.log" >&2; then fail "audio warnings or errors"; fi
kill -0 "${pids[0]}" || fail "the simulator ended"
echo "audio: $(grep -a -o -E '音频引擎已初始化 \([^)]*\)' "$work/app.log" | head -1)"
echo "ok: audio"
