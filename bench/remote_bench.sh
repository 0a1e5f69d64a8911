#!/usr/bin/env bash
# The web remote's figures against the real player on a virtual X server: command-to-echo latency on
# the page over loopback (p50, p95) and the player's CPU while playing with twenty pages open against
# none. Run by scripts/bench; alone: bench/remote_bench.sh [BUILD_DIR].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${QV_REMOTE_BENCH_UNDER_XVFB:-}" ]; then
    exec env QV_REMOTE_BENCH_UNDER_XVFB=1 WEBKIT_DISABLE_COMPOSITING_MODE=1 \
        xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$build"
fi
export QV_APP=$build/Quorvane_artefacts/Release/Quorvane QZM=$build/qzm
source "$root/tests/app/lib/session.sh"
source "$root/tests/app/lib/remote.sh"

start_player_with_remote
# Play with loop mode on, so that the song goes on for the whole measurement.
sleep 1
click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start playback"
key l

QV_REMOTE_PIN=$remote_pin /usr/bin/python3 "$root/bench/remote_bench.py" --url "http://127.0.0.1:$remote_port/" --pid "$pid"
quit_app
