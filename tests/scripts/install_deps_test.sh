#!/usr/bin/env bash
# Runs scripts/install-deps.sh with stand-ins for apt-get and sudo first on
# PATH. The stand-in apt-get behaves as apt-get does while another apt
# process holds the locks: it fails at once unless told to wait for the
# dpkg lock, and `update` fails twice on the package lists' lock, which no
# option waits for.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "$*" >>"$APT_LOG"
if [[ " $* " == *" update "* ]] && [ "$(grep -c ' update ' "$APT_LOG")" -le 2 ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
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
if ! APT_RETRY_SECONDS=1 PATH="$work:$PATH" bash "$script" >"$work/out.txt" 2>&1; then
  echo "install-deps.sh failed while the apt lock was held:"
  cat "$work/out.txt"
  exit 1
fi
calls=$(wc -l <"$APT_LOG")
if [ "$calls" -lt 4 ]; then
  echo "expected apt-get update and apt-get install, got:"
  cat "$APT_LOG"
  exit 1
fi
echo "install-deps.sh waits for the apt locks in all $calls apt-get calls"
