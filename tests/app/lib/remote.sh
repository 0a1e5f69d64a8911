# The player started with its web remote on: sourced after lib/session.sh by the remote's test and
# benchmark. Sets remote_port and remote_pin (the PIN is never printed).

# A loopback port nobody listens on now (TCP unless udp is given).
free_loopback_port() {   # [udp]
    /usr/bin/python3 -c 'import socket, sys
s = socket.socket(type=socket.SOCK_DGRAM if sys.argv[1:] == ["udp"] else socket.SOCK_STREAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' "$@"
}

# A new user's first start with the remote on, as stored in the settings, on a free loopback port.
start_player_with_remote() {
    remote_port=$(free_loopback_port)
    start_service
    use_home "$work/home"
    mkdir -p "$(dirname "$settings")"
    cat >"$settings" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="remoteEnabled" val="1"/>
  <VALUE name="remotePort" val="$remote_port"/>
</PROPERTIES>
SETTINGS
    start_first_time
    wait_until 10 log_has "remote: listening on 127.0.0.1:$remote_port" || fail "the remote did not start on its stored port"
    remote_pin=$(setting remotePin)
    [[ "$remote_pin" =~ ^[0-9]{8}$ ]] || fail "no eight-digit PIN in the settings"
}
