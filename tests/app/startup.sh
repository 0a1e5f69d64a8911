#!/usr/bin/env bash
# Starts the real program with a fresh HOME on a virtual X server and checks what a
# new user gets: the main window, the songs folder and its files, the log, the
# clean-up of temporary files, and that a second start is handed to the first.
set -euo pipefail

source "$(dirname "$0")/lib/session.sh"

# The program asks the song service first; a local one keeps it from stopping at the offline question.
start_service --lists-only
use_home "$work/home"
mkdir -p "$songs/sub"
touch "$songs/tmp_x.tmp" "$songs/sub/tmp_x.tmp"
start_app

[ -f "$songs/importSettings/importAAC.atoms" ] || fail "no importSettings/importAAC.atoms"
[ "$(grep -c 'started session' "$journal")" = 1 ] || fail "journal should hold one 'started session' line"
first_program_line=$(log_text | grep -v -e '^\*\+$' -e '^ZORL Quorvane 4.0.0 log$' -e '^Log started' -e "^$" | head -n 1)
[ "$first_program_line" = "gCreateLogFile true" ] || fail "first log line is '$first_program_line'"
[ ! -e "$songs/tmp_x.tmp" ] || fail "tmp_x.tmp in the songs folder was not deleted"
[ -e "$songs/sub/tmp_x.tmp" ] || fail "tmp_x.tmp in a sub-folder was deleted"

# A second start ends by itself, without a window, and the first shows the warning.
timeout 30 "$app" >/dev/null 2>&1 || fail "the second start did not end cleanly"
kill -0 "$pid" 2>/dev/null || fail "the first instance is gone"
wait_until 20 dialog_shown "Sorry - there is an instance of the Quorvane running already." \
    || fail "the running instance shows no 'Sorry - there is an instance...' box"
dialog_shown "$main_title" || fail "main window lost"

stop_app
echo "PASS"
