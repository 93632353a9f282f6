#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (xdg-utils is
# the desktop's launcher, through which Fetchwell's "View Log" and Lumivol's "Open Last
# Save Folder" open the log and the folder; fonts-dejavu-core is the Debian desktop's
# "Sans Serif", in which the tests check that every label fits its control). Safe to
# run again: it updates the package lists once and installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libdcmtk-dev dcmtk
  libvolpack1-dev
  libtiff-dev libjpeg62-turbo-dev libssl-dev
  libtiff-tools libjpeg-turbo-progs
  googletest libgtest-dev libgmock-dev
  python3-pydicom
  locales xauth
  xdg-utils
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The date and number tests run under a US English and a German locale.
need_gen=0
for loc in en_US.UTF-8 de_DE.UTF-8; do
  grep -qE "^${loc} UTF-8" /etc/locale.gen 2>/dev/null || { echo "${loc} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null; need_gen=1; }
  locale -a 2>/dev/null | grep -qi "^${loc%%.*}\.utf-\?8$" || need_gen=1
done
[ "$need_gen" -eq 0 ] || $SUDO locale-gen
