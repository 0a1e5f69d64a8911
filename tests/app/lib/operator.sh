# An operator's deployment on this machine, as the service's README sets it up, with nothing
# installed by hand: a database (a throwaway PostgreSQL 15 server where Debian's postgresql-15 is
# installed, the SQLite file otherwise), the song service on it, accounts made with the admin
# command and a fresh S3 bucket made ready with "bucket init". Sourced after lib/session.sh.
# Sets service_address; the player is pointed at the service and the bucket.

operator_data=$work/operator
quorvane_service() { node "$root/service/bin/quorvane-service" "$@" --data "$operator_data"; }
service_pid=""
pg_cluster=""

operator_cleanup() {
    stop_operator_service
    stop_storage
    [ -z "$pg_cluster" ] || node "$root/service/test/lib/postgres.js" stop "$pg_cluster" >/dev/null 2>&1 || true
    session_cleanup
}
trap operator_cleanup EXIT

# The service's database: a fresh one on a throwaway PostgreSQL server, else the SQLite default.
start_database() {
    if dpkg -L postgresql-15 >/dev/null 2>&1; then
        # Outside the run's private folder: the server runs as its own user.
        pg_cluster=$(mktemp -d -u /tmp/qv-pg-XXXXXX)
        local admin_url
        admin_url=$(node "$root/service/test/lib/postgres.js" start "$pg_cluster") || fail "PostgreSQL did not start"
        DATABASE_URL=$(cd "$root/service" && node -e \
            'require("./test/lib/postgres.js").createDatabase(process.argv[1]).then((url) => console.log(url))' "$admin_url") \
            || fail "no database could be made on PostgreSQL"
        export DATABASE_URL
        database_kind=postgres
    else
        echo "PostgreSQL 15 is not installed (Debian package postgresql-15): the service runs on SQLite" >&2
        unset DATABASE_URL
        database_kind=sqlite
    fi
}

start_operator_service() {
    mkdir -p "$operator_data"
    rm -f "$operator_data/port"
    # The command itself in the background (not a function's subshell), so that its id is the service's.
    node "$root/service/bin/quorvane-service" serve --data "$operator_data" --port 0 --port-file "$operator_data/port" \
        >>"$operator_data/service.log" 2>&1 &
    service_pid=$!
    wait_until 30 test -s "$operator_data/port" || fail "the song service did not start: $(tail -n 5 "$operator_data/service.log")"
    grep -q "($database_kind" "$operator_data/service.log" || fail "the song service does not run on $database_kind"
    service_address=http://127.0.0.1:$(cat "$operator_data/port")
    export QV_LOGIN_URL=$service_address/api/login QV_DOWNLOAD_LOG_URL=$service_address/api/downloadlog \
           QV_SERVICE_WEB=$service_address/web/
}

# The service goes away as a crashed or unplugged server does: nothing answers on its address.
stop_operator_service() {
    [ -n "$service_pid" ] || return 0
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
}

add_user() {   # name password level
    printf '%s\n' "$2" | quorvane_service users add "$1" --level "$3" >/dev/null || fail "\"users add $1\" failed"
    quorvane_service users list | grep -qw -- "$1" || fail "\"users list\" does not show $1"
}

# An empty bucket on the local S3 server, made ready by "bucket init" for the first player.
init_bucket() {
    start_storage_server
    quorvane_service bucket init --s3cmd-config "$QV_S3CMD_CONFIG" --bucket "$QV_S3_BUCKET" \
        --login-url "$QV_LOGIN_URL" >/dev/null || fail "\"bucket init\" failed"
    curl -fsS "${QV_STORAGE_BASE}zorlplayer_control.json" | grep -q "$QV_LOGIN_URL" \
        || fail "the bucket's control document does not name the service's login address"
}
