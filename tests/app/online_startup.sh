#!/usr/bin/env bash
# Starts the real program against the local song service (or against nothing, for offline)
# and checks the exit codes and alerts of the connectivity check, the control document and
# the song list at start-up.
set -euo pipefail

source "$(dirname "$0")/lib/session.sh"

fresh_home() { use_home "$work/home-$1"; }

start_app() {
    launch_app
    main_window_seen=0
}

# Waits for a window while noting whether the main window showed up meanwhile.
wait_for_window() {   # name, seconds
    for _ in $(seq 1 $(( $2 * 5 ))); do
        xdotool search --name "$main_title" >/dev/null 2>&1 && main_window_seen=1
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# Clicks a button of a start-up window: keys would leave their release with no window to go to
# once the window closes, and the next window would take the key as still held.
ok_button=-51 cancel_button=36 only_button=0   # from the window's centre
press() {   # window name, button
    click_dialog_button "$1" "$2" || return 1
    wait_until 10 dialog_gone "$1"
}

# Sets app_rc; not run in $(...), whose subshell cannot wait for the program it did not start.
exit_code_of_app() {   # seconds
    for _ in $(seq 1 $(( $1 * 5 ))); do
        xdotool search --name "$main_title" >/dev/null 2>&1 && main_window_seen=1
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    app_rc=0
    wait "$pid" || app_rc=$?
    pid=""
}

# Answers a start-up window with a button and checks the exit code the program ends with.
answer_and_expect_exit() {   # window name, button, exit code, what
    wait_for_window "$1" 60 || fail "no '$1' window ($4)"
    press "$1" "$2"
    exit_code_of_app 30
    [ "$app_rc" = "$3" ] || fail "$4 ended with $app_rc, not $3"
}

echo "offline, cancel: ends with 234 before the window"
fresh_home cancel
export QV_STORAGE_BASE=http://127.0.0.1:9/bucket/
start_app
answer_and_expect_exit "You do not have an internet connection" $cancel_button 234 "cancel"
[ "$main_window_seen" = 0 ] || fail "the main window was shown before the exit"

echo "offline, ok, no local song list: alert, then 234"
fresh_home nolist
start_app
wait_for_window "You do not have an internet connection" 60 || fail "no offline question"
press "You do not have an internet connection" $ok_button
answer_and_expect_exit "You do not have a connection and there is no song library file." $only_button 234 "no song list offline"

echo "offline, ok, with a local song list: starts offline"
fresh_home offline
echo '[{"songId": "sqzm0089_0301", "url": "songs/sqzm0089_0301.qzm"}]' > "$songs/song_list_qzm.json"
start_app
wait_for_window "You do not have an internet connection" 60 || fail "no offline question"
press "You do not have an internet connection" $ok_button
wait_for_window "$main_title" 60 || fail "no main window after 'ok'"
log_text | grep -q '^\*\*\* gHaveNetworkConnection = 0' || fail "the log does not say offline"
stop_app

echo "online: the local song service"
start_service --lists-only
control=$service/bucket/zorlplayer_control.json

echo "online, force_upgrade for this version: alert, then 0 before the window"
fresh_home upgrade
echo '{"v4.0.0": {"action": "force_upgrade", "msg1": "Please upgrade", "msg2": "This version has ended"}}' > "$control"
start_app
answer_and_expect_exit "Please upgrade" $only_button 0 "force_upgrade"
[ "$main_window_seen" = 0 ] || fail "the main window was shown despite force_upgrade"

echo "online, force_upgrade for another version, show_message for this one"
fresh_home message
echo '{"v3.0.0": {"action": "force_upgrade", "msg1": "Old", "msg2": "x"}, "v4.0.0": {"action": "sHoW_mEsSaGe", "msg1": "Hello players", "msg2": "B"}}' > "$control"
start_app
wait_for_window "Hello players" 60 || fail "no show_message alert"
xdotool search --name "Old" >/dev/null 2>&1 && fail "another version's instruction was shown"
press "Hello players" $only_button
wait_for_window "$main_title" 60 || fail "no main window after show_message"
# The session names its own login endpoint (QV_LOGIN_URL), which wins over the control document's.
log_text | grep -q 'login endpoint set by the operator' || fail "the operator's login endpoint did not win over the control document"
[ -s "$songs/song_list_qzm.json" ] || fail "no local copy of the song list"
stop_app

echo PASS
