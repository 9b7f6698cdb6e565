#!/usr/bin/env bash
# Everything the build, the test cartridge and the tests need, from Debian.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt process (an unattended upgrade on a fresh machine) may hold
# the lock for a while: wait for it instead of failing at once.
APT_WAIT=(-o DPkg::Lock::Timeout=600)
# That timeout covers the dpkg lock only: `apt-get update` fails at once
# while another process holds the package lists' lock, so it is retried
# (for up to ten minutes, as the timeout waits).
APT_RETRY_SECONDS="${APT_RETRY_SECONDS:-10}"
apt_update() {
  local tries=$((600 / APT_RETRY_SECONDS))
  until $SUDO apt-get "${APT_WAIT[@]}" update -qq; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then return 1; fi
    echo "apt-get update failed; trying again in $APT_RETRY_SECONDS s" >&2
    sleep "$APT_RETRY_SECONDS"
  done
}
apt_update
$SUDO apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends \
  build-essential cmake libgtest-dev python3 zlib1g-dev \
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu binutils-z80 \
  ffmpeg pngcheck \
  pkg-config libdw-dev libsdl2-dev libx11-dev \
  xvfb xdotool x11-apps >/dev/null
