#!/usr/bin/env bash
# A new user's first song, end to end: the program starts against the local song service with
# its demo catalogue, downloads the free song into the set list and loads it; Space plays it;
# a muted stem saved with the save-mix button is kept in the settings under the song's ID.
set -euo pipefail

app=${QV_APP:?QV_APP must name the program}
qzm=${QZM:?QZM must name the command-line tool}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
service=$work/service
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    "$root/tools/song-service/stop" --data "$service" || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- log:" >&2; log_text | tail -n 40 >&2; exit 1; }

main_title="ZORL Quorvane 4.0.0"
song_id=sqzm0089_0301

QZM=$qzm "$root/tools/song-service/start" --data "$service" --port 0 >/dev/null
address=http://127.0.0.1:$(cat "$service/service.port")
export QV_STORAGE_BASE=$address/bucket/ QV_LOGIN_URL=$address/api/login \
       QV_DOWNLOAD_LOG_URL=$address/api/downloadlog QV_SERVICE_WEB=$address/web/

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
songs=$HOME/Music/QuorvaneMusic
settings=$HOME/.Quorvane_v_1_0/Quorvane_v_1_0.settings
mkdir -p "$songs"

log_text() { cat "$HOME"/Music/logs/hxr_test_*.log 2>/dev/null | tr -d '\r'; }

wait_until() {   # seconds, command...
    local seconds=$1; shift
    for _ in $(seq 1 $(( seconds * 5 ))); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.2
    done
    return 1
}

log_has() { log_text | grep -q -- "$1"; }
settings_have() { [ -f "$settings" ] && grep -q -- "$1" "$settings"; }

"$app" >/dev/null 2>&1 &
pid=$!
wait_until 60 xdotool search --name "$main_title" || fail "no main window"
window=$(xdotool search --name "$main_title" | head -n 1)

# The start-up timer fetches the free song, puts it in the set list and selects that row.
wait_until 90 log_has '\*\*\* selectRow 0' || fail "the free song was not selected in the set list"
[ -f "$songs/$song_id.qzm" ] || fail "the free song's movie was not downloaded"
settings_have 'name="playlist.length" val="1"' || fail "the set list was not saved with the free song"

# The download ends with a note that the user closes.
note="Song downloaded and installed"
wait_until 30 xdotool search --name "$note" || fail "no '$note' note"
gone() { ! xdotool search --name "$note" >/dev/null 2>&1; }
close_note() {   # presses Return on the note until it has gone
    local id
    id=$(xdotool search --name "$note" 2>/dev/null | tail -n 1) || return 0
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --window "$id" Return 2>/dev/null || true
    sleep 0.5
    gone
}
wait_until 20 close_note || fail "the '$note' note did not close"

# A click on the window's own background gives it the keys, as a user would.
border=4 title=26
click_design() {   # x y on the 1160 x 770 design canvas
    local geometry w h
    geometry=$(xdotool getwindowgeometry --shell "$window")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    xdotool mousemove --window "$window" $(( border + $1 * (w - 2 * border) / 1160 )) \
                                         $(( border + title + $2 * (h - 2 * border - title) / 770 )) click 1
}
key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$1"
}
sleep 1
click_design 700 112
sleep 0.5
key space
wait_until 20 log_has 'startUsingSegMovie state 4' || fail "Space did not start playback"

# Mute the second stem (key q) and press the save-mix button.
key q
click_design 1116 732
wait_until 20 settings_have "name=\"songVol_$song_id\"" || fail "the mix was not saved"
settings_have "name=\"muteVals_$song_id\[1\]\" val=\"1\"" || fail "the saved mix does not have the second stem muted"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "PASS"
