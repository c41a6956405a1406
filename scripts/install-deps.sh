#!/usr/bin/env bash
# Installs the Debian packages zolt builds and tests with (skips the ones already there).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core libbullet-dev librecast-dev
  libopenal-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libgtest-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles-dev libx11-dev xvfb xauth xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
