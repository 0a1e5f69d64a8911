# The stage rig for soak.sh --stage: a dummy JACK server of the run's own, songs whose stored
# mixes send stems to four output pairs, set-list rows marked as segues, and the web remote and
# OSC on, with a remote client (curl with the PIN's session cookie) and an OSC sender (oscsend)
# taking part in the random stream. Sourced by soak.sh after lib/session.sh.

source "$root/tests/app/lib/remote.sh"

command -v jackd >/dev/null || { echo "SKIP: jackd (jackd2) is not installed"; exit 0; }
dummy_jack=$root/tests/support/dummy_jack.sh
jack_name=qvsoak$$
player_client=Quorvane
remote_port=$(free_loopback_port)
osc_port=$(free_loopback_port udp)
remote_url=http://127.0.0.1:$remote_port
cookie_jar=$work/remote-cookies

control_client=jack_simple_client control_pid=""
stage_start_server() {
    export JACK_DEFAULT_SERVER=$jack_name
    "$dummy_jack" start "$jack_name"
    server_log=$("$dummy_jack" log "$jack_name")
    cycles_per_second=$(( $(jack_samplerate) / $(jack_bufsize) ))
    # A client that does almost nothing per cycle, beside the player for the whole run: how late the
    # machine itself makes a client (see the xruns below).
    "$control_client" >/dev/null 2>&1 &
    control_pid=$!
    wait_until 10 eval 'jack_lsp 2>/dev/null | grep -q "^$control_client:"' || fail "the control client did not join the server"
}
stage_cleanup() {
    [ -z "$control_pid" ] || kill "$control_pid" 2>/dev/null || true
    "$dummy_jack" stop "$jack_name" >/dev/null 2>&1 || true
}

# --- songs, mixes and set list ------------------------------------------------------------------

segue_id=sqzm0093_0301   # a short song marked to run into the row after it
segue_row=""

stage_songs() {
    make_long_song $segue_id 16 ' 0,4,8,12,14'
    set_list+=("$songs/song_$segue_id.js" "$songs/song_sqzm0090_0301.js")
    segue_row=$(( ${#set_list[@]} - 2 ))
}

# Stem k of every song goes to pair k mod 4 + 1 (bits of pairs 1/2 .. 7/8); the first stem also to
# 3/4, so one stem feeds two pairs.
stem_pairs() { echo $(( (1 << ($1 % 4)) | ($1 == 0 ? 2 : 0) )); }

stage_settings() {
    local path id stems k
    local -A written=()
    for path in "${set_list[@]}"; do
        id=$(basename "$path" .js); id=${id#song_}
        [ -z "${written[$id]:-}" ] || continue   # a song on two rows has one mix
        written[$id]=1
        stems=$(sed -n "s/^'numStems': '\([0-9]*\)',/\1/p" "$path")
        for (( k = 0; k < stems; ++k )); do
            echo "  <VALUE name=\"outputPairs_${id}[$k]\" val=\"$(stem_pairs $k)\"/>"
        done
    done
    # The long song runs into the copy after it as well, when the stream lets it play out.
    echo "  <VALUE name=\"playlist.segue[3]\" val=\"1\"/>"
    echo "  <VALUE name=\"playlist.segue[$segue_row]\" val=\"1\"/>"
    echo '  <VALUE name="monitorLevel" val="0.8"/>'
    echo '  <VALUE name="outputLevel_3" val="0.9"/>'
    echo '  <VALUE name="outputLevel_4" val="0.7"/>'
    echo '  <VALUE name="remoteEnabled" val="1"/>'
    echo "  <VALUE name=\"remotePort\" val=\"$remote_port\"/>"
    echo '  <VALUE name="oscEnabled" val="1"/>'
    echo "  <VALUE name=\"oscPort\" val=\"$osc_port\"/>"
}

# --- the player on the server, the remote's session --------------------------------------------

player_ports_open() { [ "$(jack_lsp 2>/dev/null | grep -c "^$player_client:out [0-9]*$")" -ge 8 ]; }

stage_ready() {
    wait_until 30 player_ports_open || fail "the player has no JACK ports out 1..out 8 on the server"
    wait_until 10 log_has "remote: listening on 127.0.0.1:$remote_port" || fail "the web remote did not start on its stored port"
    wait_until 10 log_has "OSC: listening on port $osc_port" || fail "OSC did not start on its stored port"
    wait_until 10 settings_have 'name="remotePin"' || fail "no remote PIN in the settings"
    local code
    # The PIN goes to curl on its standard input: never on a command line or in the output.
    code=$(printf '{"pin":"%s"}' "$(setting remotePin)" | curl -s -o /dev/null -w '%{http_code}' -c "$cookie_jar" \
        -H "Origin: $remote_url" -H 'Content-Type: application/json' --data-binary @- "$remote_url/api/login")
    [ "$code" = 200 ] || fail "the remote client's PIN login answered $code"
}

remote_sent=0 remote_checked=0 osc_sent=0 osc_checked=0

remote_command() {   # json
    local code
    code=$(curl -s -o /dev/null -w '%{http_code}' -b "$cookie_jar" -H "Origin: $remote_url" \
        -H 'Content-Type: application/json' --data-binary "$1" "$remote_url/api/command")
    [ "$code" = 202 ] || fail "the remote answered $code to $1 after $(( SECONDS - started )) s"
    remote_sent=$(( remote_sent + 1 ))
}
osc_message() {   # address [type value]
    oscsend 127.0.0.1 "$osc_port" "$@" || fail "oscsend could not send $*"
    osc_sent=$(( osc_sent + 1 ))
}
remote_state() {   # jq filter
    curl -s -b "$cookie_jar" "$remote_url/api/state" | jq -r "$1"
}
state_is() { [ "$(remote_state "$1")" = "$2" ]; }   # jq filter, value

# --- the remote client's and the lighting desk's share of the stream ----------------------------

# Loop mode is toggled only where the result is checked (not by the unchecked commands here nor
# by the random keys): a toggle still on its way would turn the checked one's expectation round.
remote_actions=(playPause stop go nextSection previousSection nextSong previousSong tempoUp tempoDown
                pitchUp pitchDown masterMute solo2 mute3)
osc_addresses=(play stop go next previous section/next section/previous tempo/up tempo/down key/up key/down)

command_by() {   # remote|osc json osc-message...: the same command from the remote or the desk
    local via=$1 json=$2
    shift 2
    if [ "$via" = remote ]; then remote_command "$json"; else osc_message "$@"; fi
}
obeyed_by() {   # remote|osc
    if [ "$1" = remote ]; then remote_checked=$(( remote_checked + 1 )); else osc_checked=$(( osc_checked + 1 )); fi
}

# A song chosen from the remote or the desk is the set list's selection once the player has it.
select_song_by() {   # remote|osc row
    command_by "$1" "{\"song\":$2}" /quorvane/song/select i $(( $2 + 1 ))
    wait_until 15 state_is .currentSong "$2" \
        || fail "the $1 chose set-list row $2 after $(( SECONDS - started )) s and the player shows row $(remote_state .currentSong)"
    obeyed_by "$1"
}

toggle_loop_by() {   # remote|osc
    local after=true
    [ "$(remote_state .loopMode)" = true ] && after=false
    if [ "$1" = osc ] && [ $(( RANDOM % 2 )) = 0 ]; then   # a desk's button: only the press acts
        osc_message /quorvane/loop i 1
        osc_message /quorvane/loop i 0
    else
        command_by "$1" '{"action":"loopMode"}' /quorvane/loop
    fi
    wait_until 10 state_is .loopMode $after || fail "loop mode from the $1 did not turn $after after $(( SECONDS - started )) s"
    obeyed_by "$1"
}

stage_random_action() {
    local r=$(( RANDOM % 100 )) rows=${#set_list[@]}
    if [ $r -lt 20 ]; then
        select_song_by remote $(( RANDOM % rows ))
    elif [ $r -lt 35 ]; then
        select_song_by osc $(( RANDOM % rows ))
    elif [ $r -lt 42 ]; then
        toggle_loop_by remote
    elif [ $r -lt 49 ]; then
        toggle_loop_by osc
    elif [ $r -lt 70 ]; then
        remote_command "{\"action\":\"${remote_actions[$(( RANDOM % ${#remote_actions[@]} ))]}\"}"
    elif [ $r -lt 75 ]; then
        remote_command "{\"level\":0.$(( 5 + RANDOM % 5 ))}"
    elif [ $r -lt 88 ]; then
        osc_message "/quorvane/${osc_addresses[$(( RANDOM % ${#osc_addresses[@]} ))]}"
    else   # a button sending 1 on press and 0 on release
        local address=/quorvane/${osc_addresses[$(( RANDOM % ${#osc_addresses[@]} ))]}
        osc_message "$address" i 1
        osc_message "$address" i 0
    fi
}

# --- segues: the set runs out of the short song into the next row -------------------------------

segues_done=0 last_segue=0
segue_due() { [ $(( SECONDS - last_segue )) -ge 60 ]; }
segues_logged() { log_count '^segue: now playing'; }

# The musician lets the set run: the short song chosen from the remote, loop mode off, played
# from the window's Space key, and nothing else until the next song has taken over.
play_through_segue() {
    local before loads
    before=$(segues_logged)
    # Chosen again, the row already selected would not load its song again.
    [ "$(remote_state .currentSong)" != "$segue_row" ] || select_song_by remote 0
    loads=$(log_count "get_songmix $segue_id")
    select_song_by remote "$segue_row"
    wait_until 15 eval '[ "$(log_count "get_songmix $segue_id")" -gt "$loads" ]' || fail "the segue's song was not loaded"
    [ "$(remote_state .loopMode)" = true ] && toggle_loop_by remote
    [ "$(remote_state .playing)" = true ] || key space
    wait_until 10 state_is .playing true || fail "the segue's song did not start playing"
    # Sixteen seconds at the slowest tempo the stream may have left, and the preload.
    wait_until 60 eval '[ "$(segues_logged)" -gt "$before" ]' \
        || fail "no segue out of set-list row $segue_row after $(( SECONDS - started )) s"
    wait_until 10 state_is .currentSong $(( segue_row + 1 )) || fail "the window did not follow the segue to the next row"
    segues_done=$(( segues_done + 1 ))
    last_segue=$SECONDS
}

# --- xruns: the player's and the server's ------------------------------------------------------

# The dummy server runs without real-time rights, and on a machine shared with builds neither its
# timer nor its clients' threads are woken on time. Its timer waking late is an xrun it reports to
# every client ("JackTimedDriver::Process XRun"); a client whose cycle is not done in time is
# named ("JackEngine::XRun: client = NAME was not finished"), and every client hears of that too.
# So the player's device xrun count and the server's naming of it measure the machine as much as
# the player: a client that does nothing is named about as often. The checks are what the player
# alone answers for: its own underrun counter (0), and the cycles in which the server names the
# player late while the control client beside it was on time, counted in the server's cycles lost
# after those reports. On a shared two-core machine that was 2 to 5 % of the cycles played (the
# control client alone: 1 %); a player stopped for 0.1 s in every second loses 11 %, so more than
# 5 % fails. Fewer than that cannot be told from the machine's own here: a real-time server on a
# quiet machine counts to 0.
driver_xruns() { grep -c '^JackTimedDriver::Process XRun' "$server_log" || true; }
player_xruns() { grep -cE "^JackEngine::XRun: client (= )?$player_client " "$server_log" || true; }
# The server's xrun reports, from a line of its log on (to the end unless given). Each names the
# clients that were late; while the graph stays unfinished the server then loses one cycle after
# another ("Process error"), so a stall's length is the run of those after its report. Printed:
# reports naming the player alone, the control client alone and both; then the cycles lost in each
# of these three cases.
late_cycles() {   # [first line [last line]]
    sed -n "${1:-1},${2:-\$}p" "$server_log" | awk -v player="$player_client" -v control="$control_client" '
        function close_report() {
            if (! open) return
            who = (p && c) ? "both" : (p ? "player" : (c ? "control" : "")); reports[who]++; open = p = c = 0
        }
        /^JackEngine::XRun: client (= )?/ {
            name = $0; sub(/^JackEngine::XRun: client (= )?/, "", name); open = 1
            if (index(name, player " ") == 1) p = 1; else if (index(name, control " ") == 1) c = 1
            next
        }
        { close_report() }
        /ProcessGraphAsyncMaster: Process error/ && who != "" { lost[who]++ }
        END {
            close_report()
            printf "%d %d %d %d %d %d\n", reports["player"], reports["control"], reports["both"], lost["player"], lost["control"], lost["both"]
        }'
}
device_xruns() { log_text | sed -n 's/^audio underruns = [0-9]*, device xruns = \([0-9]*\).*/\1/p' | tail -n 1; }

# Two heartbeats 30 s apart with the song stopped: the xruns that come without the player working.
stage_idle_baseline() {
    key Escape
    local beats d0 s0
    beats=$(heartbeats)
    wait_until 35 eval '[ "$(heartbeats)" -gt "$beats" ]' || fail "no log heartbeat while idle"
    d0=$(device_xruns) s0=$(driver_xruns) beats=$(heartbeats) first_line=$(( $(wc -l <"$server_log") + 1 ))
    wait_until 35 eval '[ "$(heartbeats)" -gt "$beats" ]' || fail "no log heartbeat while idle"
    echo "soak: idle for 30 s: $(( $(device_xruns) - d0 )) device xruns seen by the player," \
         "$(( $(driver_xruns) - s0 )) from the server's own timer; $(late_summary "$first_line" "$(wc -l <"$server_log")")"
    playing_from=$(( $(wc -l <"$server_log") + 1 )) playing_since=$SECONDS
}

late_summary() {   # [first line [last line]]
    local reports
    reports=($(late_cycles "$@"))
    echo "server reports naming the player alone ${reports[0]} (${reports[3]} cycles lost)," \
         "the control client alone ${reports[1]} (${reports[4]}), both ${reports[2]} (${reports[5]})"
}

stage_final_checks() {   # the quit line
    local underruns xruns reports cycles
    underruns=$(sed -n 's/^audio underruns = \([0-9]*\),.*/\1/p' <<<"$1")
    xruns=$(sed -n 's/.*device xruns = \([0-9]*\).*/\1/p' <<<"$1")
    reports=($(late_cycles "$playing_from"))
    cycles=$(( (SECONDS - playing_since) * cycles_per_second ))
    echo "soak: stage: $segues_done segues played through ($(segues_logged) in the log), $remote_sent remote commands" \
         "($remote_checked checked on the player's state), $osc_sent OSC messages ($osc_checked checked)"
    echo "soak: xruns over the run: $xruns seen by the player, $(driver_xruns) from the server's own timer," \
         "$(player_xruns) naming the player"
    echo "soak: after the idle half minute, $cycles cycles: $(late_summary "$playing_from")"
    [ "$underruns" = 0 ] || fail "the audio path ran dry: $1"
    [ $(( reports[3] * 20 )) -le "$cycles" ] \
        || fail "the server lost ${reports[3]} of $cycles cycles (over 5 %) while it named the player alone late"
    [ "$segues_done" -gt 0 ] || fail "no segue was played through"
    [ "$remote_checked" -gt 0 ] && [ "$osc_checked" -gt 0 ] || fail "no remote or no OSC command was checked"
}
