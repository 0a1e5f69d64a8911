#!/usr/bin/env bash
# Installs the player's and the song service's Debian packages into a clean Debian 12 root with
# apt (which brings their dependencies) and checks what they put where; builds a song with the
# installed qzm. Then the operator's first steps: the installed service started as its unit would,
# its settings file edited, "bucket init" on a fresh bucket, an administrator and a musician added
# with its command. The administrator, at the installed player on a virtual X server there
# (start_in_root.sh), imports a song, uploads and publishes it; the musician, at another, logs in,
# downloads that song and plays it.
#   tests/package/install_test.sh build/package/quorvane_VERSION_ARCH.deb build/package/quorvane-service_VERSION_ARCH.deb
# Needs root (debootstrap, chroot, mount), Debian's mirror, Node.js and the checkout's local S3
# server (tools/s3, installed by scripts/setup), which stands in for the operator's bucket on the
# host's loopback. The bare root and apt's downloads are kept in QV_PACKAGE_TEST_CACHE (default
# /var/cache/quorvane-package-test) for the next run; each run installs into a fresh copy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
usage="usage: install_test.sh PLAYER.deb SERVICE.deb"
deb=$(readlink -f "${1:?$usage}")
service_deb=$(readlink -f "${2:?$usage}")
cache=${QV_PACKAGE_TEST_CACHE:-/var/cache/quorvane-package-test}
mirror=${QV_DEBIAN_MIRROR:-http://deb.debian.org/debian}

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: the test makes a Debian root with debootstrap and chroot"
for package in "$deb" "$service_deb"; do [ -f "$package" ] || fail "no package $package"; done
for tool in debootstrap chroot node python3 curl; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

wait_for() {   # seconds, command...
    local seconds=$1; shift
    for _ in $(seq 1 $(( seconds * 5 ))); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# --- a clean Debian 12 root -----------------------------------------------------------------

base=$cache/bookworm
if [ ! -d "$base" ]; then
    mkdir -p "$cache"
    rm -rf "$base.partial"
    debootstrap --variant=minbase bookworm "$base.partial" "$mirror"
    mv "$base.partial" "$base"
fi
mkdir -p "$cache/apt-archives/partial"

work=$(mktemp -d /var/tmp/quorvane-install-test.XXXXXX)
root=$work/root
s3_data=$work/s3
service_pid=""

mounts_under_root() { awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r; }
stop_installed_service() {
    [ -n "$service_pid" ] || return 0
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
}
cleanup() {
    stop_installed_service
    "$repo/tools/s3/stop-s3" --data "$s3_data" >/dev/null 2>&1 || true
    for m in $(mounts_under_root); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
    # Never delete through a mount that is still there (apt's cache is bound in).
    if [ -z "$(mounts_under_root)" ]; then rm -rf "$work"; else echo "left $work: still mounted" >&2; fi
}
trap cleanup EXIT

cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# --- the packages, as a user installs them --------------------------------------------------

cp "$deb" "$service_deb" "$root/tmp/"
in_root apt-get update -q
in_root apt-get install -y -q "/tmp/$(basename "$deb")" "/tmp/$(basename "$service_deb")"
# The test's own eyes and hands, not the packages' dependencies (python3 writes the stems,
# ImageMagick takes the screenshots).
in_root apt-get install -y -q --no-install-recommends xvfb xdotool procps python3 imagemagick

for file in /usr/bin/quorvane /usr/bin/qzm /usr/lib/quorvane/Quorvane; do
    [ -x "$root$file" ] || fail "$file is not installed as a program"
done
[ -f "$root/usr/share/applications/quorvane.desktop" ] || fail "no desktop entry"
grep -qx "Icon=quorvane" "$root/usr/share/applications/quorvane.desktop" || fail "the desktop entry names another icon"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/quorvane.svg" ] || fail "no scalable icon"
png_size() { od -An -j16 -N8 -tu1 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quorvane.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
[ -x "$root/usr/bin/s3cmd" ] || fail "s3cmd, which both packages recommend for the bucket, was not installed"
for program in /usr/bin/qzm /usr/lib/quorvane/Quorvane; do
    missing=$(in_root ldd "$program" | grep "not found" || true)
    [ -z "$missing" ] || fail "$program misses libraries: $missing"
done

unit=/lib/systemd/system/quorvane-service.service
settings_file=/etc/quorvane-service/service.env
[ -f "$root$unit" ] || fail "no systemd unit $unit"
[ "$(in_root sh -c 'command -v quorvane-service')" = /usr/bin/quorvane-service ] || fail "quorvane-service is not a command on the path"
[ -f "$root$settings_file" ] || fail "no settings file $settings_file"
[ "$(in_root stat -c '%U:%G %a' "$settings_file")" = "root:quorvane-service 640" ] || fail "$settings_file is not root:quorvane-service, mode 640"
in_root getent passwd quorvane-service | awk -F: '$3 < 1000 { found = 1 } END { exit !found }' || fail "no system user quorvane-service"
[ "$(in_root stat -c '%U:%G' /var/lib/quorvane-service)" = quorvane-service:quorvane-service ] \
    || fail "the data folder /var/lib/quorvane-service is not the service user's"

# --- the command-line tool builds and reads a song there ------------------------------------

mkdir -p "$root/tmp/stems"
python3 - "$root/tmp/stems" <<'PYTHON'
import math, struct, sys, wave
for index, (name, frequency) in enumerate([("Click", 880.0), ("Bass", 110.0)], start=1):
    with wave.open(f"{sys.argv[1]}/{index} {name}.wav", "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
        frames = (int(12000 * math.sin(2 * math.pi * frequency * n / 44100)) for n in range(44100))
        w.writeframes(b"".join(struct.pack("<hh", s, s) for s in frames))
PYTHON
in_root qzm build /tmp/stems /tmp/song.qzm >/dev/null || fail "the installed qzm could not build a song"
info=$(in_root qzm info /tmp/song.qzm) || fail "the installed qzm could not read the song it built"
grep -q '"duration": *1\.0,.*"index": *2,.*Bass' <<<"$info" || fail "the built song is not the two one-second stems: $info"

# --- the operator: the song service, its settings, the bucket and the users -------------------

# The settings file edited as an operator edits it: the line of a setting, its "#" taken off, or
# a new line.
set_setting() {   # name value
    local file=$root$settings_file
    if grep -q "^#\?$1=" "$file"; then
        sed -i "s|^#\?$1=.*|$1=$2|" "$file"
    else
        echo "$1=$2" >>"$file"
    fi
}

# A file of the host put in the root with its owner and mode.
put_in_root() {   # source destination owner mode
    cp "$1" "$root$2"
    in_root chown "$3" "$2"
    in_root chmod "$4" "$2"
}

# No systemd runs in a root: the unit's own command line, user and settings file (its KEY=VALUE
# lines; this test writes no quotes) are used, so a wrong one fails here. The port is set in the
# settings file (0: a free one, the machine's other services share the network).
unit_setting() { sed -n "s/^$1=//p" "$root$unit" | tail -n 1; }
service_port() { sed -n 's/^song service on port \([0-9]*\).*/\1/p' "$work/service.log" 2>/dev/null; }
service_listens() { [ -n "$(service_port)" ]; }
start_installed_service() {
    local environment_file command settings
    environment_file=$(unit_setting EnvironmentFile)
    read -ra command <<<"$(unit_setting ExecStart)"
    mapfile -t settings < <(grep -Ev '^[[:space:]]*(#|$)' "$root${environment_file#-}" || true)
    chroot "$root" setpriv --reuid="$(unit_setting User)" --regid="$(unit_setting Group)" --init-groups \
        /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${settings[@]}" "${command[@]}" >"$work/service.log" 2>&1 &
    service_pid=$!
    wait_for 30 service_listens || fail "the installed service did not start: $(cat "$work/service.log")"
}

# The operator's bucket: a local S3 server on the host's loopback, which the root shares. The
# service describes it to the players that join (its public address is its own on loopback here).
"$repo/tools/s3/start-s3" --data "$s3_data" --port 0 >/dev/null
bucket=$(cat "$s3_data/s3.bucket")
bucket_address=http://127.0.0.1:$(cat "$s3_data/s3.port")/$bucket/
set_setting QV_SERVICE_STORAGE_BASE "$bucket_address"

# The database is the default one, SQLite in the data folder: nothing to set for it.
set_setting QV_SERVICE_PORT 0
start_installed_service
service=http://127.0.0.1:$(service_port)
[ "$(in_root stat -c %U /var/lib/quorvane-service/service.sqlite)" = quorvane-service ] \
    || fail "the service's database is not the service user's"

# The operator's s3cmd configuration goes where the guide puts it, readable by the service's user
# (the command switches to that user); the bucket's name and the login address go in the settings file.
s3cmd_config=/etc/quorvane-service/s3cfg
put_in_root "$s3_data/s3cfg" "$s3cmd_config" root:quorvane-service 640
set_setting QV_S3CMD_CONFIG "$s3cmd_config"
set_setting QV_S3_BUCKET "$bucket"
set_setting QV_SERVICE_LOGIN_URL "$service/api/login"

bucket_text() { curl -fsS "$bucket_address$1"; }   # name
in_root quorvane-service bucket init --s3cmd-config "$s3cmd_config" || fail "quorvane-service bucket init failed"
[ "$(bucket_text kestrumping.txt)" = ok ] || fail "bucket init wrote no ping file"
grep -q "\"auth_url\": *\"$service/api/login\"" <<<"$(bucket_text zorlplayer_control.json)" \
    || fail "the control document does not name the service's login: $(bucket_text zorlplayer_control.json)"
[ "$(bucket_text song_list_qzm.json | tr -d ' \n')" = "[]" ] || fail "bucket init wrote no empty song list"
grep -q "kept s3://$bucket/song_list_qzm.json" <<<"$(in_root quorvane-service bucket init --s3cmd-config "$s3cmd_config")" \
    || fail "a second bucket init did not keep the song list"

# Users made with the installed command, each password on its standard input.
add_user() {   # name level [options...]: prints the password
    local password
    password=$(head -c 18 /dev/urandom | base64)
    printf '%s\n' "$password" | in_root quorvane-service users add "$@" >/dev/null || fail "quorvane-service users add did not add $1"
    grep -qw -- "$1" <<<"$(in_root quorvane-service users list)" || fail "$1 is not in quorvane-service users list"
    echo "$password"
}
administrator=package-admin
administrator_password=$(add_user "$administrator" --level 99 --display-name "Package Admin")
musician=package-tester
musician_password=$(add_user "$musician" --level 2 --caps 1 --score-groups 1 --display-name "Package Tester")

# --- the administrator and the musician, each at the installed player on a desktop of their own --

# Starts start_in_root.sh as a new system user of the root, who logs in to the service as NAME.
# Each player joins the service by its address alone, as a musician does; the administrator also
# gets the bucket's s3cmd configuration, for uploads.
player_in_root() {   # system-user name password role arguments...
    local home=/home/$1 uploads=()
    in_root useradd --create-home "$1"
    printf '%s\n%s\n' "$2" "$3" >"$work/login"
    put_in_root "$work/login" "$home/login" "$1:$1" 600
    if [ "$4" = administrator ]; then
        put_in_root "$s3_data/s3cfg" "$home/s3cfg" "$1:$1" 600
        uploads=(QV_S3CMD_CONFIG="$home/s3cfg" QV_S3_BUCKET="$bucket")
    fi
    local joined
    joined=$(timeout 60 chroot --userspec="$1:$1" "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
        quorvane --join "$service/") || fail "the installed player could not join the service: $joined"
    grep -q "^Key fingerprint: $(in_root quorvane-service key --fingerprint)$" <<<"$joined" \
        || fail "the player joined with another key than the service's: $joined"
    timeout 600 chroot --userspec="$1:$1" "$root" /usr/bin/env -i \
        PATH=/usr/bin:/bin HOME="$home" USER="$1" LANG=C.UTF-8 WEBKIT_DISABLE_COMPOSITING_MODE=1 "${uploads[@]}" \
        bash /tmp/start_in_root.sh "${@:4}" || fail "the installed player did not pass as the $4 (see above)"
}
mkdir -p "$root/tmp/lib"
cp "$repo/tests/app/lib/session.sh" "$root/tmp/lib/"
cp "$here/start_in_root.sh" "$root/tmp/"

song_id=sqzm0101
player_in_root admin "$administrator" "$administrator_password" administrator "$song_id" "First Evening"
grep -q "\"songId\": *\"${song_id}_0301\"" <<<"$(bucket_text song_list_qzm.json)" || fail "the live song list in the bucket does not name the published song"
uploaded=$(ls "$root"/home/admin/Music/QuorvaneMusic/*_"${song_id}"_0301.qzm)

player_in_root tester "$musician" "$musician_password" musician "$song_id"
cmp -s "$root/home/tester/Music/QuorvaneMusic/$(basename "$uploaded")" "$uploaded" \
    || fail "the musician's copy of the song differs from the one the administrator uploaded"
in_root quorvane-service downloads | grep -- "$musician" | grep -q "${song_id}_0301" \
    || fail "the musician's download is not in the installed service's download log"
echo "PASS"
