#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: quiet and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qt6-base-dev
  libcrypto++-dev zlib1g-dev libbz2-dev libzip-dev zipcmp zipmerge ziptool
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libasio-dev
  libxlsxwriter-dev libfmt-dev libfreexl-dev
  xvfb xauth poppler-utils fonts-dejavu-core fonts-liberation2
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The Firebird server package asks for a SYSDBA password; the tests run their own private server.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Locales some tests need (Ukrainian and Russian number and date conventions).
if command -v locale >/dev/null && ! locale -a 2>/dev/null | grep -qi '^uk_UA.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i -e 's/^# *\(uk_UA.UTF-8 UTF-8\)/\1/' -e 's/^# *\(ru_UA.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^uk_UA.UTF-8 UTF-8' /etc/locale.gen || echo 'uk_UA.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    grep -q '^ru_UA.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_UA.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
fi
