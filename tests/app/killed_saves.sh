#!/usr/bin/env bash
# The real program killed (-9) at random moments while it saves mixes and the set list: each time
# the settings file it leaves parses and still holds the set list, and the next start removes
# what an unfinished save left and plays on with the saved mix. QV_KILL_SEED replays a run.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

seed=${QV_KILL_SEED:-$(( $(od -An -N2 -tu2 /dev/urandom) ))}
RANDOM=$seed
echo "killed saves: seed $seed (replay with QV_KILL_SEED=$seed)"
trap 'status=$?; [ $status = 0 ] || echo "killed saves: seed $seed failed" >&2; session_cleanup' EXIT

song_id=sqzm0089_0301
save_mix="1116 732"
settings_parse() { python3 -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' "$settings"; }
log_files() { ls "$HOME"/Music/logs 2>/dev/null | wc -l; }
new_log() { [ "$(log_files)" -gt "$logs_before" ]; }
leftovers() { find "$(dirname "$settings")" "$songs" -maxdepth 1 \( -name 'Quorvane_v_1_0_temp*' -o -name 'tmp*.tmp' \) | wc -l; }

start_service
use_home "$work/home"
start_first_time

for round in 1 2 3 4; do
    sleep 1
    click_design 700 112
    key space
    # Mixes saved as fast as a user can click, with a different tempo each time, and a kill among them.
    clicks=$(( 3 + RANDOM % 6 ))
    for _ in $(seq 1 "$clicks"); do
        click_design 1132 116
        point_and_click --window "$window" $(design_to_window $save_mix)
        sleep 0.0$(( RANDOM % 10 ))
    done
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""

    settings_parse || fail "round $round: the settings file left by the kill does not parse"
    [ "$(setting playlist.length)" = 1 ] || fail "round $round: the set list was lost"
    settings_have "name=\"songVol_$song_id\"" || fail "round $round: no saved mix survived the kill"
    echo "round $round: $clicks saves, killed; $(leftovers) temporaries left"

    logs_before=$(log_files)
    start_app
    wait_until 30 new_log || fail "round $round: the start after the kill wrote no log"
    wait_until 60 log_has '\*\*\* selectRow 0' || fail "round $round: the set list's song was not selected after the kill"
    [ "$(leftovers)" = 0 ] || fail "round $round: the start after the kill left temporaries"
done

wait_until 30 dialog_gone "The Quorvane is starting up" || fail "the start-up notice stayed"   # it takes the first clicks
quit_app
settings_parse || fail "the settings file does not parse after quitting"
echo "PASS (seed $seed)"
