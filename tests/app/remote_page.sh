#!/usr/bin/env bash
# The band's remote end to end: the player starts with its web remote on (as stored in the
# settings), and a real browser (headless Chromium, remote_page.py) opens the page, is refused
# with a wrong PIN and let in with the right one, presses play (the player's log shows it
# playing), sees the next section as the song crosses it, and with twenty pages open the audio
# path reports no underrun. With QV_REMOTE_SHOTS set, the page and the stage display are saved there.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

start_service
use_home "$work/home"
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="remoteEnabled" val="1"/>
  <VALUE name="remotePort" val="$port"/>
</PROPERTIES>
SETTINGS

start_first_time
wait_until 10 log_has "remote: listening on 127.0.0.1:$port" || fail "the remote did not start on its stored port"
pin=$(setting remotePin)
[[ "$pin" =~ ^[0-9]{6}$ ]] || fail "no six-digit PIN in the settings"

QV_REMOTE_PIN=$pin /usr/bin/python3 "$(dirname "$0")/remote_page.py" --url "http://127.0.0.1:$port/" \
    --logs "$HOME/Music/logs" --shots "${QV_REMOTE_SHOTS:-}" || fail "the browser's checks failed"

quit_app
echo "PASS"
