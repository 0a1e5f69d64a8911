#!/usr/bin/env bash
# Every input right after a start counts, on a loaded machine: the program is started again and
# again beside two busy loops, and each time the Play button is clicked once, the "w" key pressed
# once and the close button clicked once. None of them may go missing.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

starts=${QV_STARTS:-30}
play_button="849 62" mute_3="614 309"

start_service
use_home "$work/home"
start_first_time
quit_app

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap 'stop_busy; session_cleanup' EXIT
for _ in 1 2; do
    ( while :; do :; done ) &
    busy+=($!)
done

for n in $(seq 1 "$starts"); do
    start_app
    wait_until 60 log_has '\*\*\* selectRow 0' || fail "start $n: the set list's song was not selected"
    wait_until 30 dialog_gone "The Quorvane is starting up" || fail "start $n: the start-up notice stayed"
    click_design $play_button
    wait_until 20 log_has 'startUsingSegMovie state 4' || fail "start $n: the click on Play was lost"
    key w
    see 5 "start-$n-muted" "start $n: the third stem's mute button is not lit after 'w'" lit $mute_3
    quit_app
    echo "start $n: every input taken"
done
echo "PASS"
