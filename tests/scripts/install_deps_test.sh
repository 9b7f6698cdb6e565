#!/usr/bin/env bash
# Runs scripts/install-deps.sh with stand-ins for apt-get and sudo first on
# PATH. The stand-in apt-get behaves as apt-get does while another apt
# process holds the lock: it fails at once unless told to wait for the lock.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "$*" >>"$APT_LOG"
for arg in "$@"; do
  case "$arg" in
    DPkg::Lock::Timeout=[1-9]*) exit 0 ;;
  esac
done
echo "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2
exit 100
STAND_IN
cat >"$work/sudo" <<'STAND_IN'
#!/usr/bin/env bash
exec "$@"
STAND_IN
chmod +x "$work/apt-get" "$work/sudo"

export APT_LOG="$work/apt.log"
if ! PATH="$work:$PATH" bash "$script" >"$work/out.txt" 2>&1; then
  echo "install-deps.sh failed while the apt lock was held:"
  cat "$work/out.txt"
  exit 1
fi
calls=$(wc -l <"$APT_LOG")
if [ "$calls" -lt 2 ]; then
  echo "expected apt-get update and apt-get install, got:"
  cat "$APT_LOG"
  exit 1
fi
echo "install-deps.sh waits for the apt lock in all $calls apt-get calls"
