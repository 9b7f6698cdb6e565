#!/usr/bin/env bash
# Everything the build, the test cartridge and the tests need, from Debian.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt process (an unattended upgrade on a fresh machine) may hold
# the lock for a while: wait for it instead of failing at once.
APT_WAIT=(-o DPkg::Lock::Timeout=600)
$SUDO apt-get "${APT_WAIT[@]}" update -qq
$SUDO apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends \
  build-essential cmake libgtest-dev python3 zlib1g-dev \
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu binutils-z80 \
  ffmpeg pngcheck \
  pkg-config libdw-dev libsdl2-dev libx11-dev \
  xvfb xdotool x11-apps >/dev/null
