#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds with, then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  libbox2d-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core python3
  xfonts-base  # the window's message boxes draw with X fonts: Vietnamese needs these
  desktop-file-utils appstream
  openjdk-17-jdk-headless
)
scripts/install-missing.sh "${PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build build -j"$(nproc)"
