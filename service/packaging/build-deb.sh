#!/usr/bin/env bash
# Builds the Debian package of the song service from this checkout, with its node_modules (production
# dependencies only). better-sqlite3 is a native module, so the package is for this machine's
# architecture and Node.js's ABI.
#   service/packaging/build-deb.sh [OUTPUT_DIR]     prints the .deb's path
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
service=$(cd "$here/.." && pwd)
out=$(mkdir -p "${1:-$service/../build}" && cd "${1:-$service/../build}" && pwd)
[ -d "$service/node_modules/better-sqlite3" ] || { echo "the service's packages are not installed: run scripts/setup" >&2; exit 1; }

version=$(node -p "require('$service/package.json').version")
arch=$(dpkg --print-architecture)
node_major=$(node -p 'process.versions.node.split(".")[0]')
root=$(mktemp -d)
chmod 755 "$root"
trap 'rm -rf "$root"' EXIT
lib=$root/usr/lib/quorvane-service

install -d "$lib" "$root/usr/bin" "$root/etc/quorvane-service" "$root/lib/systemd/system" \
           "$root/usr/share/doc/quorvane-service" "$root/DEBIAN"
cp -r "$service/bin" "$service/src" "$service/package.json" "$service/package-lock.json" "$lib/"
cp -r "$service/node_modules" "$lib/"
(cd "$lib" && npm prune --omit=dev --no-audit --no-fund --silent)
# Build left-overs of the native module are not needed at run time.
rm -rf "$lib/node_modules/better-sqlite3/deps" "$lib/node_modules/better-sqlite3/src" \
       "$lib/node_modules/better-sqlite3/build/Release/obj.target" "$lib/node_modules/better-sqlite3/build/Release/.deps" \
       "$lib/node_modules/better-sqlite3/build/Release/test_extension.node"
install -m 755 "$here/quorvane-service.sh" "$root/usr/bin/quorvane-service"
install -m 644 "$here/quorvane-service.service" "$root/lib/systemd/system/quorvane-service.service"
install -m 640 "$here/service.env" "$root/etc/quorvane-service/service.env"
install -m 644 "$service/README.md" "$root/usr/share/doc/quorvane-service/README.md"
install -m 755 "$here/postinst" "$here/prerm" "$here/postrm" "$root/DEBIAN/"
echo /etc/quorvane-service/service.env > "$root/DEBIAN/conffiles"

cat > "$root/DEBIAN/control" <<CONTROL
Package: quorvane-service
Version: $version
Architecture: $arch
Maintainer: Quorvane developers <dev@localhost>
Depends: nodejs (>= $node_major), passwd, util-linux
Recommends: s3cmd
Suggests: postgresql
Section: net
Priority: optional
Installed-Size: $(du -sk "$root" | cut -f1)
Description: Quorvane song service
 Accounts, logins with offline entitlements, the download log and the web pages
 for the Quorvane player, with its data in SQLite or PostgreSQL.
CONTROL

deb=$out/quorvane-service_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
