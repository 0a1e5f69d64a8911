#!/usr/bin/env bash
# Starts the real program with a fresh HOME on a virtual X server and checks what a
# new user gets: the main window, the songs folder and its files, the log, the
# clean-up of temporary files, and that a second start is handed to the first.
set -euo pipefail

app=${QV_APP:?QV_APP must name the program}
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    "$root/tools/song-service/stop" --data "$home/service" || true
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for_window() {   # name, seconds
    for _ in $(seq 1 $(( $2 * 5 ))); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

# The program asks the song service first; a local one keeps it from stopping at the offline question.
"$root/tools/song-service/start" --data "$home/service" --port 0 --lists-only >/dev/null
export QV_STORAGE_BASE=http://127.0.0.1:$(cat "$home/service/service.port")/bucket/

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
songs=$home/Music/QuorvaneMusic
mkdir -p "$songs/sub"
touch "$songs/tmp_x.tmp" "$songs/sub/tmp_x.tmp"

"$app" >/dev/null 2>&1 &
pid=$!
wait_for_window "ZORL Quorvane 4.0.0" 60 || fail "no main window titled 'ZORL Quorvane 4.0.0'"

[ -f "$songs/importSettings/importAAC.atoms" ] || fail "no importSettings/importAAC.atoms"
[ "$(grep -c 'started session' "$songs/songjournal.txt")" = 1 ] || fail "journal should hold one 'started session' line"
log=$(ls "$home"/Music/logs/hxr_test_*.log | head -n 1)
first_program_line=$(tr -d "\r" < "$log" | grep -v -e '^\*\+$' -e '^ZORL Quorvane 4.0.0 log$' -e '^Log started' -e "^$" | head -n 1)
[ "$first_program_line" = "gCreateLogFile true" ] || fail "first log line is '$first_program_line'"
[ ! -e "$songs/tmp_x.tmp" ] || fail "tmp_x.tmp in the songs folder was not deleted"
[ -e "$songs/sub/tmp_x.tmp" ] || fail "tmp_x.tmp in a sub-folder was deleted"

# A second start ends by itself, without a window, and the first shows the warning.
timeout 30 "$app" >/dev/null 2>&1 || fail "the second start did not end cleanly"
kill -0 "$pid" 2>/dev/null || fail "the first instance is gone"
wait_for_window "Sorry - there is an instance of the Quorvane running already." 20 \
    || fail "the running instance shows no 'Sorry - there is an instance...' box"
[ "$(xdotool search --name "ZORL Quorvane 4.0.0" | wc -l)" -ge 1 ] || fail "main window lost"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "PASS"
