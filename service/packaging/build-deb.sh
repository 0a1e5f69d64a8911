#!/usr/bin/env bash
# Builds the Debian package of the song service from this checkout, with its node_modules (production
# dependencies only). better-sqlite3 is a native module: the package's copy is built for this
# machine's architecture and for the ABI of the distribution's own nodejs (Debian 12: Node.js 18),
# whatever Node.js the checkout runs on, against the headers of Debian's libnode-dev and libuv1-dev
# (fetched with apt-get download). The module is kept in OUTPUT_DIR/native for the next build.
#   service/packaging/build-deb.sh [OUTPUT_DIR]     prints the .deb's path
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
service=$(cd "$here/.." && pwd)
out=$(mkdir -p "${1:-$service/../build}" && cd "${1:-$service/../build}" && pwd)
[ -d "$service/node_modules/better-sqlite3" ] || { echo "the service's packages are not installed: run scripts/setup" >&2; exit 1; }

version=$(node -p "require('$service/package.json').version")
arch=$(dpkg --print-architecture)
root=$(mktemp -d)
headers=$(mktemp -d)
chmod 755 "$root"
trap 'rm -rf "$root" "$headers"' EXIT

# The distribution's Node.js headers; uv.h comes from libuv1-dev there.
fetch_node_headers() {
    (cd "$headers" && apt-get download libnode-dev libuv1-dev) >&2 || {
        echo "apt-get download libnode-dev libuv1-dev failed: the package is built on Debian with its archive in apt's lists" >&2
        exit 1
    }
    for deb in "$headers"/*.deb; do dpkg-deb -x "$deb" "$headers/tree"; done
}
header_define() { sed -n "s/^#define $1 \([0-9]*\).*/\1/p" "$headers/tree/usr/include/node/node_version.h"; }
node_gyp() {
    if command -v node-gyp >/dev/null; then node-gyp "$@"; else node "$(npm root -g)/npm/node_modules/node-gyp/bin/node-gyp.js" "$@"; fi
}
# Builds better-sqlite3 in the package's node_modules for those headers, or takes the one built
# last time for the same module version and ABI.
build_native_module() {   # node_modules folder
    local module=$1/better-sqlite3 module_version built
    module_version=$(node -p "require('$1/better-sqlite3/package.json').version")
    built=$out/native/better-sqlite3-$module_version-node-abi$(header_define NODE_MODULE_VERSION)-$arch.node
    if [ ! -f "$built" ]; then
        echo "building better-sqlite3 $module_version for Node.js $(header_define NODE_MAJOR_VERSION) (a few minutes)" >&2
        (cd "$module" && CFLAGS="-isystem $headers/tree/usr/include" CXXFLAGS="-isystem $headers/tree/usr/include" \
            node_gyp rebuild --release --nodedir="$headers/tree/usr" -j "$(nproc)") >&2
        mkdir -p "$out/native"
        cp "$module/build/Release/better_sqlite3.node" "$built.partial"
        mv "$built.partial" "$built"
    fi
    rm -rf "$module/build"
    install -D -m 644 "$built" "$module/build/Release/better_sqlite3.node"
}

fetch_node_headers
node_major=$(header_define NODE_MAJOR_VERSION)
lib=$root/usr/lib/quorvane-service

install -d "$lib" "$root/usr/bin" "$root/etc/quorvane-service" "$root/lib/systemd/system" \
           "$root/usr/share/doc/quorvane-service" "$root/DEBIAN"
cp -r "$service/bin" "$service/src" "$service/package.json" "$service/package-lock.json" "$lib/"
cp -r "$service/node_modules" "$lib/"
(cd "$lib" && npm prune --omit=dev --no-audit --no-fund --silent)
build_native_module "$lib/node_modules"
# The native module's sources are not needed at run time.
rm -rf "$lib/node_modules/better-sqlite3/deps" "$lib/node_modules/better-sqlite3/src"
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
Depends: nodejs (>= $node_major), nodejs (<< $(( node_major + 1 ))), passwd, util-linux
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
