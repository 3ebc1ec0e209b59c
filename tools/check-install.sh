#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what the fitting room installs: a release build of the installed
# programs only, an install into a temporary folder that must hold exactly the
# files of packaging/installed-files.txt, the desktop entry and AppStream data
# validated, then the Debian package built, listed and checked by lintian
# (an error fails, warnings are shown).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== [${SECONDS}s] release build (package preset)"
cmake --preset package >/dev/null
cmake --build --preset package

root=$(mktemp -d "${TMPDIR:-/tmp}/fitting-install.XXXXXX")
trap 'rm -rf "$root"' EXIT

echo "== [${SECONDS}s] install into $root"
DESTDIR="$root" cmake --install build/package >/dev/null
diff -u packaging/installed-files.txt <(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
echo "installed files as listed"

echo "== [${SECONDS}s] desktop entry and AppStream data"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
"$root/usr/bin/fitting-room" --version

echo "== [${SECONDS}s] Debian package"
rm -f build/package/fitting-room_*.deb
cpack --preset package >/dev/null
deb=$(echo build/package/fitting-room_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
lintian --fail-on error "$deb"
