#!/usr/bin/env bash
# A JACK server without hardware, for tests and benchmarks: the dummy driver at 48 kHz,
# 128 frames, 16 playback ports, real-time where the system allows it. Each server has its own
# name, so runs side by side never share one; clients find it through JACK_DEFAULT_SERVER=NAME.
# Clients of one name on two servers do meet (jackd names their sockets after client and user).
#
#   dummy_jack.sh run NAME     the server in the foreground (the caller owns the process)
#   dummy_jack.sh start NAME   in the background; returns once it accepts clients
#   dummy_jack.sh stop NAME    stops a server started with start, and waits for it to go
#   dummy_jack.sh log NAME     the path of the server's messages (kept after stop)
set -euo pipefail

command=${1:-}
name=${2:-}
[ -n "$command" ] && [ -n "$name" ] || { echo "usage: $0 run|start|stop|log NAME" >&2; exit 2; }
state_dir=${TMPDIR:-/tmp}/qv-dummy-jack
pid_file=$state_dir/$name.pid
log_file=$state_dir/$name.log

run_server() {
    # Real-time scheduling as on a stage machine where the system allows it; elsewhere (-r) the
    # server counts an xrun whenever any of its threads wakes late, player or not.
    # -C 0: the player records nothing.
    local scheduling=-r
    chrt -f 10 true 2>/dev/null && scheduling=-R
    exec jackd -n "$name" $scheduling -d dummy -r 48000 -p 128 -C 0 -P 16
}

case $command in
run)
    run_server
    ;;
start)
    mkdir -p "$state_dir"
    ( run_server ) >"$log_file" 2>&1 &
    echo $! >"$pid_file"
    if ! jack_wait -s "$name" -w -t 10 >/dev/null 2>&1; then
        echo "dummy JACK server $name did not come up:" >&2
        cat "$log_file" >&2
        kill -TERM "$(cat "$pid_file")" 2>/dev/null || true
        rm -f "$pid_file"
        exit 1
    fi
    ;;
stop)
    [ -f "$pid_file" ] || { echo "no dummy JACK server $name" >&2; exit 1; }
    pid=$(cat "$pid_file")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -f "$pid_file"
    ;;
log)
    echo "$log_file"
    ;;
*)
    echo "usage: $0 run|start|stop|log NAME" >&2
    exit 2
    ;;
esac
