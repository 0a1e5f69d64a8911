#!/usr/bin/env bash
# The stage rig on a JACK server (a dummy one of the script's own, 16 playback ports): on a
# machine whose only device is the server the player opens it, its ports are "out 1" to
# "out 16" wired to the system's playback ports, a song played is heard on out 1/2, the log's
# 30-second line keeps underruns and xruns apart, the server going away is said once and its
# return plays on, and after a restart the same ports come back.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

command -v jackd >/dev/null || { echo "SKIP: jackd (jackd2) is not installed"; exit 0; }
dummy_jack=$root/tests/support/dummy_jack.sh
export JACK_DEFAULT_SERVER=qvrig$$
"$dummy_jack" start "$JACK_DEFAULT_SERVER"
trap '"$dummy_jack" stop "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 || true; session_cleanup' EXIT

player_ports() { jack_lsp 2>/dev/null | grep '^Quorvane:' || true; }
ports_named() { [ "$(player_ports | grep -c '^Quorvane:out [0-9]*$')" = 16 ]; }
wired_to_system() { jack_lsp -c 2>/dev/null | grep -A1 '^Quorvane:out 16$' | grep -q 'system:playback_16'; }
loud() {   # wav file: the peak is above -40 dBFS
    ffmpeg -v info -i "$1" -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(-*[0-9.]*\) dB/\1/p' \
        | awk '{ exit !($1 > -40) }'
}

start_service
use_home "$work/home"
start_first_time

wait_until 20 ports_named || fail "the player's JACK ports are not out 1..out 16: $(player_ports | tr '\n' ' ')"
wait_until 10 wired_to_system || fail "out 16 is not wired to system:playback_16"

click_design 700 112
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start playback"
jack_rec -f "$work/main.wav" -d 2 "Quorvane:out 1" "Quorvane:out 2" >/dev/null 2>&1 \
    || fail "jack_rec could not record the player's ports"
loud "$work/main.wav" || fail "nothing is heard on out 1/2 while the song plays"

"$dummy_jack" stop "$JACK_DEFAULT_SERVER"
wait_until 10 log_has 'JACK server gone' || fail "the server's loss was not said in the log"
"$dummy_jack" start "$JACK_DEFAULT_SERVER"
wait_until 20 ports_named || fail "the player did not come back to the restarted server"
[ "$(log_count 'JACK server gone')" = 1 ] || fail "the server's loss was said $(log_count 'JACK server gone') times"
wait_until 10 wired_to_system || fail "after the server came back, out 16 is not wired to system:playback_16"
jack_rec -f "$work/back.wav" -d 2 "Quorvane:out 1" "Quorvane:out 2" >/dev/null 2>&1 \
    || fail "jack_rec could not record the player's ports after the server came back"
loud "$work/back.wav" || fail "nothing is heard on out 1/2 after the server came back"

quit_app
log_has '^audio underruns = [0-9]*, device xruns = [0-9]* (at quit)' || fail "no underruns/xruns line at quit"

start_app
wait_until 20 ports_named || fail "after a restart the player's JACK ports did not come back"
quit_app
echo "PASS"
