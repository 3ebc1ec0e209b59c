#!/usr/bin/env bash
# Installs what building, running and testing the fitting room needs on Debian 12;
# with --packaging also the tools that check the install and the Debian package.
set -euo pipefail
packages=(cmake g++ pkg-config qt6-base-dev qt6-qpa-plugins libsqlite3-dev sqlite3 libjpeg62-turbo-dev
          libbenchmark-dev mdbtools-dev mdbtools xz-utils fonts-liberation2 fonts-dejavu-core clang libclang-rt-14-dev
          ninja-build lld clang-format clang-tidy libcpp-httplib-dev)
if [ "${1:-}" = "--packaging" ]; then
  # Also the browser tests (Debian's Chromium driven by playwright-core from npm)
  # and the hosting tests (nginx in front of replicas, wrk for load).
  packages+=(desktop-file-utils appstream lintian dpkg-dev fakeroot file chromium nodejs
             nginx wrk curl)
  # Debian's npm, unless the installed Node.js brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  options=()
  # CI's machine is thrown away after the run: dpkg need not sync every file it unpacks.
  [ "${FITTING_THROWAWAY_MACHINE:-}" = 1 ] && options+=(-o Dpkg::Options::=--force-unsafe-io)
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${options[@]}" "${missing[@]}"
fi
if [ "${1:-}" = "--packaging" ] && [ ! -d "$(dirname "$0")/../tests/browser/node_modules/playwright-core" ]; then
  # The locked playwright-core only; it never downloads a browser.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$(dirname "$0")/../tests/browser" --no-audit --no-fund
fi
