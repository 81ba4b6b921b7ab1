#!/usr/bin/env bash
# Installs what Lorvane needs to build, run and test on Debian 12 (run as root, or with
# sudo available).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins
  qt6-webengine-dev qt6-webengine-dev-tools
  qt6-svg-dev libqt6svg6
  libgl-dev gettext
  xvfb xauth fonts-liberation fonts-dejavu-core
  clang-format-14
  libxcb1-dev libxcb-xtest0-dev x11-xkb-utils openbox
  pandoc
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
  dpkg-dev file lintian
  qt6-httpserver-dev qt6-websockets-dev liblo-dev libqrencode-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
