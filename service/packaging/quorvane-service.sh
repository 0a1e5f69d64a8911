#!/bin/sh
# The installed quorvane-service command: the package's settings, and when started by root, the
# service's own user, so that files it makes in the data folder stay the service's.
export QV_SERVICE_CONFIG="${QV_SERVICE_CONFIG:-/etc/quorvane-service/service.env}"
export QV_SERVICE_DATA="${QV_SERVICE_DATA:-/var/lib/quorvane-service}"
main=/usr/lib/quorvane-service/bin/quorvane-service
if [ "$(id -u)" = 0 ]; then
    exec runuser -u quorvane-service -- /usr/bin/node "$main" "$@"
fi
exec /usr/bin/node "$main" "$@"
