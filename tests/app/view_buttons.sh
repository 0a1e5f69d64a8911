#!/usr/bin/env bash
# The left column as the administrator meets it: "Switch Song List" is there as soon as the login
# ends; every view button clicked after every other runs its action once (one log line, no
# second conversion question, no second help window); on the test song list its label shows in
# every view.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

switch_list="60 557" switch_list_rect="5 545 110 24" test_list_label="144 8 240 22"
convert_question="You are about to convert this song to wav."
no_song_to_convert="Please select a song to convert"
help_window() { [ "$(xdotool search --onlyvisible --name "Quorvane 4\.0\.0" 2>/dev/null | wc -l)" -ge 2 ]; }

start_service
use_home "$work/home"
start_first_time
log_in demo-admin admin-demo-pw 99
see 5 admin-login "\"Switch Song List\" did not show right after the login" text_over $switch_list_rect 40

# The column's buttons in an order that clicks each one right after every other one (and itself).
names=(player library score tutorials tuner help convert feedback)
ys=(120 170 220 270 320 370 420 520)
order=$(python3 - <<'PY'
n = 8
edges = {a: [b for b in range(n)] for a in range(n)}
path, stack = [], [0]
while stack:
    v = stack[-1]
    if edges[v]:
        stack.append(edges[v].pop())
    else:
        path.append(stack.pop())
print(" ".join(str(v) for v in reversed(path)))
PY
)

clicks() { log_count "^buttonClicked "; }
before=$(clicks) expected=$before previous=""
for i in $order; do
    click_design 60 "${ys[$i]}"
    expected=$(( expected + 1 ))
    wait_until 30 test "$(clicks)" -ge "$expected" || fail "the click on ${names[$i]} after $previous was lost"
    sleep 0.5
    [ "$(clicks)" = "$expected" ] || fail "clicking ${names[$i]} after $previous ran $(( $(clicks) - expected + 1 )) actions"
    if [ "${names[$i]}" = convert ]; then
        # In a song list view "Wav" asks about the selected song, elsewhere it says what is missing or does nothing.
        sleep 0.5
        if dialog_shown "$convert_question"; then answer_dialog "$convert_question" 50
        elif dialog_shown "$no_song_to_convert"; then answer_dialog "$no_song_to_convert"; fi
    elif dialog_shown "$convert_question" || dialog_shown "$no_song_to_convert"; then
        fail "clicking ${names[$i]} after $previous ran the conversion again"
    fi
    if [ "${names[$i]}" = help ]; then
        wait_until 20 help_window || fail "Help opened no help window"
    elif [ "$previous" = help ] && [ "$(xdotool search --name "Quorvane 4\.0\.0" 2>/dev/null | wc -l)" -gt 2 ]; then
        fail "clicking ${names[$i]} after help opened a second help window"
    fi
    previous=${names[$i]}
done
[ "$(log_count "^buttonClicked help button")" -ge 1 ] || fail "no help click was logged"

# --- the test song list: its label in every view --------------------------------------------
click_design $switch_list
wait_until 20 log_has "doSwitchSongList 1 " || fail "\"Switch Song List\" did not switch"
for i in 0 1 2 3 4; do
    click_design 60 "${ys[$i]}"
    see 5 "test-list-${names[$i]}" "the test song list label is not shown in the ${names[$i]} view" text_over $test_list_label 40
done
quit_app
echo "PASS"
