#!/usr/bin/env bash
# Installs what building and running the fitting room needs on Debian 12;
# with --dev also what its developers use (the tests' faster linker, the
# benchmarks, the fuzzers' compiler and the style checkers); with --packaging
# that and the tools that check the install, the Debian package, the pages in
# a browser and the hosting.
set -euo pipefail
mode="${1:-}"
case "$mode" in
  "" | --dev | --packaging) ;;
  *) echo "usage: tools/install-deps.sh [--dev | --packaging]" >&2; exit 2 ;;
esac
packages=(cmake g++ pkg-config ninja-build qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-translations-l10n qt6-l10n-tools libsqlite3-dev sqlite3
          libjpeg62-turbo-dev mdbtools-dev mdbtools xz-utils fonts-liberation2 fonts-dejavu-core libcpp-httplib-dev)
if [ "$mode" = "--dev" ] || [ "$mode" = "--packaging" ]; then
  packages+=(lld libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy)
fi
if [ "$mode" = "--packaging" ]; then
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
if [ "$mode" = "--packaging" ] && [ ! -d "$(dirname "$0")/../tests/browser/node_modules/playwright-core" ]; then
  # The locked playwright-core only; it never downloads a browser.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$(dirname "$0")/../tests/browser" --no-audit --no-fund
fi
