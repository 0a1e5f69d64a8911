#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root with apt (which brings its
# dependencies), checks what it put where, builds a song with the installed qzm, and starts
# the installed player on a virtual X server there (start_in_root.sh).
#   tests/package/install_test.sh build/package/quorvane_VERSION_ARCH.deb
# Needs root (debootstrap, chroot, mount), Debian's mirror and Node.js for the local song service.
# The bare root and apt's downloads are kept in QV_PACKAGE_TEST_CACHE
# (default /var/cache/quorvane-package-test) for the next run; each run installs into a fresh copy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
deb=$(readlink -f "${1:?usage: install_test.sh PACKAGE.deb}")
cache=${QV_PACKAGE_TEST_CACHE:-/var/cache/quorvane-package-test}
mirror=${QV_DEBIAN_MIRROR:-http://deb.debian.org/debian}

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: the test makes a Debian root with debootstrap and chroot"
[ -f "$deb" ] || fail "no package $deb"
for tool in debootstrap chroot node python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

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
service=$work/service

mounts_under_root() { awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r; }
cleanup() {
    "$repo/tools/song-service/stop" --data "$service" >/dev/null 2>&1 || true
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

# --- the package, as a user installs it -----------------------------------------------------

cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root apt-get install -y -q "/tmp/$(basename "$deb")"
# The test's own eyes and hands, not the package's dependencies.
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

# --- the player starts and shows its window -------------------------------------------------

# The installed player talks to the local song service of the repo (the developer set-up),
# which listens on loopback: the root shares the machine's network.
QZM=/nonexistent "$repo/tools/song-service/start" --data "$service" --port 0 --lists-only >/dev/null
address=http://127.0.0.1:$(cat "$service/service.port")

in_root useradd --create-home tester
cp "$here/start_in_root.sh" "$root/tmp/"
timeout 300 chroot --userspec=tester:tester "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/home/tester USER=tester LANG=C.UTF-8 WEBKIT_DISABLE_COMPOSITING_MODE=1 \
    QV_STORAGE_BASE="$address/bucket/" QV_LOGIN_URL="$address/api/login" \
    QV_DOWNLOAD_LOG_URL="$address/api/downloadlog" QV_SERVICE_WEB="$address/web/" \
    bash /tmp/start_in_root.sh || fail "the installed player did not pass (see above)"
echo "PASS"
