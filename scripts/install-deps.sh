#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program use.
# Idempotent: quiet and quick when everything is already present. Messages
# go to stderr. ORVEN_APT_LOCK_WAIT: how many seconds to wait for the
# package manager while another installation or an automatic update holds
# its lock (default 300).
set -euo pipefail

PACKAGES=(
  # Build: compilers and tools; clang and its runtime for the fuzz targets,
  # make for the developer shortcuts.
  cmake ninja-build g++ make pkg-config clang libclang-rt-14-dev
  # The formatting test and the boolean-rows test: Debian 12's clang-format 14
  # and clang-tidy 14.
  clang-format clang-tidy
  # Tests and benchmarks.
  libgtest-dev libgmock-dev libbenchmark-dev
  # Firebird: client and headers, the embedded engine; isql-fb and the server
  # for the private server of the network-edition tests.
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  # Ciphers, compression and zip, XML, JSON.
  libcrypto++-dev zlib1g-dev libzip-dev libpugixml-dev nlohmann-json3-dev
  # TCP client and server of the network service (standalone asio).
  libasio-dev
  # Windows (Qt 6 Widgets and Qt Test); a virtual display for the start of
  # the program under test; a font with Cyrillic glyphs for screenshots.
  qt6-base-dev xvfb xauth fonts-dejavu-core
  # The report engine: the printed forms' fonts (metric twins of Arial and
  # Times New Roman), XLSX writing, and pdftotext/pdffonts for its tests.
  fonts-liberation2 libxlsxwriter-dev poppler-utils
  # The locale sources, for the Ukrainian and Russian locales some tests
  # switch to (made below when the system lacks them).
  locales
)

say() { echo "install-deps: $*" >&2; }

LOCALES=(uk_UA ru_UA)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
missing_locales=()
for l in "${LOCALES[@]}"; do
  locale -a 2>/dev/null | grep -qix "$l.utf-\?8" || missing_locales+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    say "these packages are missing: ${missing[*]} ${missing_locales[*]/%/.UTF-8 (locale)}"
    say "installing them needs root, and this user is neither root nor has sudo."
    say "run as root:  apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
fi

LOCK_WAIT=${ORVEN_APT_LOCK_WAIT:-300}

# Runs apt-get; while another process holds the package manager's lock,
# tries again every few seconds until LOCK_WAIT has passed.
apt_get() {
  local err deadline=$((SECONDS + LOCK_WAIT)) waiting=""
  err=$(mktemp)
  while true; do
    if "${SUDO[@]}" apt-get "$@" >/dev/null 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to acquire the dpkg frontend lock|unable to lock" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$err" >&2
      rm -f "$err"
      say "the package manager stayed locked for ${LOCK_WAIT} s; run this again once the other installation or update has finished."
      return 1
    fi
    if [ -z "$waiting" ]; then
      say "the package manager is busy (another installation or an automatic update); waiting for it, at most ${LOCK_WAIT} s..."
      waiting=1
    fi
    sleep 5
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  # The Firebird server package asks for a SYSDBA password; the tests run their own private server.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | "${SUDO[@]}" debconf-set-selections 2>/dev/null || true
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  say "making the locale $l.UTF-8"
  "${SUDO[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
