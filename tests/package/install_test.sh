#!/usr/bin/env bash
# Installs the player's and the song service's Debian packages into a clean Debian 12 root with
# apt (which brings their dependencies) and checks what they put where; builds a song with the
# installed qzm; starts the installed service as its unit would, adds a user with its command, and
# starts the installed player on a virtual X server there (start_in_root.sh), which logs in as
# that user and plays a song.
#   tests/package/install_test.sh build/package/quorvane_VERSION_ARCH.deb build/package/quorvane-service_VERSION_ARCH.deb
# Needs root (debootstrap, chroot, mount), Debian's mirror and Node.js for the local song service,
# whose folder bucket holds the songs. The bare root and apt's downloads are kept in
# QV_PACKAGE_TEST_CACHE (default /var/cache/quorvane-package-test) for the next run; each run
# installs into a fresh copy.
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
for tool in debootstrap chroot node python3; do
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
song_bucket=$work/song-bucket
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
    "$repo/tools/song-service/stop" --data "$song_bucket" >/dev/null 2>&1 || true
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
# The test's own eyes and hands, not the packages' dependencies.
in_root apt-get install -y -q --no-install-recommends xvfb xdotool procps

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

# --- the installed song service, started as its unit starts it ------------------------------

# No systemd runs in a root: the unit's own command line, user and settings file (its KEY=VALUE
# lines; this test writes no quotes) are used, so a wrong one fails here. The port is set in the settings file as an operator would (0: a free one,
# the machine's other services share the network).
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

echo "QV_SERVICE_PORT=0" >>"$root$settings_file"
start_installed_service
service=http://127.0.0.1:$(service_port)
[ "$(in_root stat -c %U /var/lib/quorvane-service/service.sqlite)" = quorvane-service ] \
    || fail "the service's database is not the service user's"

# A user made with the installed command, the password on its standard input.
user=package-tester
password=$(head -c 18 /dev/urandom | base64)
printf '%s\n' "$password" | in_root quorvane-service users add "$user" --level 2 --caps 1 --score-groups 1 \
    --display-name "Package Tester" >/dev/null || fail "quorvane-service users add did not add $user"
grep -qw -- "$user" <<<"$(in_root quorvane-service users list)" || fail "$user is not in quorvane-service users list"

# --- the songs: the local song service's demo catalogue, built by the installed qzm -----------

# qzm build STEMS OUT as the catalogue calls it, done in the root: the stems go in, the song out.
cat >"$work/qzm-in-root" <<QZM
#!/bin/sh
set -e
rm -rf "$root/tmp/catalogue"
mkdir "$root/tmp/catalogue"
cp -r "\$2" "$root/tmp/catalogue/stems"
chroot "$root" qzm build /tmp/catalogue/stems /tmp/catalogue/song.qzm >/dev/null
mv "$root/tmp/catalogue/song.qzm" "\$3"
QZM
chmod +x "$work/qzm-in-root"
QZM=$work/qzm-in-root "$repo/tools/song-service/start" --data "$song_bucket" --port 0 >/dev/null
songs=http://127.0.0.1:$(cat "$song_bucket/service.port")

# --- the player logs in to the installed service and plays a song ----------------------------

in_root useradd --create-home tester
(umask 077 && printf '%s\n%s\n' "$user" "$password" >"$root/home/tester/login")
in_root chown tester:tester /home/tester/login
mkdir -p "$root/tmp/lib"
cp "$repo/tests/app/lib/session.sh" "$root/tmp/lib/"
cp "$here/start_in_root.sh" "$root/tmp/"
timeout 600 chroot --userspec=tester:tester "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/home/tester USER=tester LANG=C.UTF-8 WEBKIT_DISABLE_COMPOSITING_MODE=1 \
    QV_STORAGE_BASE="$songs/bucket/" QV_LOGIN_URL="$service/api/login" \
    QV_DOWNLOAD_LOG_URL="$service/api/downloadlog" QV_SERVICE_WEB="$service/web/" \
    QV_ENTITLEMENT_KEY="$(in_root quorvane-service key)" \
    bash /tmp/start_in_root.sh || fail "the installed player did not pass (see above)"

grep -q '"songId": "sqzm0089_0301"' <<<"$(in_root quorvane-service downloads --json)" \
    || fail "the player's download is not in the installed service's download log"
echo "PASS"
