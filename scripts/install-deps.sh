#!/usr/bin/env bash
# Everything the build, the test cartridge and the tests need, from Debian.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake libgtest-dev python3 \
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu binutils-z80 \
  ffmpeg pngcheck \
  pkg-config libdw-dev libsdl2-dev libx11-dev \
  xvfb xdotool x11-apps >/dev/null
