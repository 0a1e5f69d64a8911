#!/usr/bin/env bash
# The band's remote end to end: the player starts with its web remote on (as stored in the
# settings), and a real browser (headless Chromium, remote_page.py) opens the page, is refused
# with a wrong PIN and let in with the right one, presses play (the player's log shows it
# playing), sees the next section as the song crosses it, and with twenty pages open the audio
# path reports no underrun. Then other devices on the network (other loopback source addresses) try
# their worst: a page that stops reading holds up no other page's state, a request for another host
# is refused, wrong PINs from five devices keep no sixth out, and beside 60 connections that send
# nothing a phone loads the page and is in within 2 s. With QV_REMOTE_SHOTS set, the page and the
# stage display are saved there.
set -euo pipefail
source "$(dirname "$0")/lib/session.sh"
source "$(dirname "$0")/lib/remote.sh"

start_player_with_remote
QV_REMOTE_PIN=$remote_pin /usr/bin/python3 "$(dirname "$0")/remote_page.py" --url "http://127.0.0.1:$remote_port/" \
    --logs "$HOME/Music/logs" --shots "${QV_REMOTE_SHOTS:-}" || fail "the browser's checks failed"

quit_app
echo "PASS"
