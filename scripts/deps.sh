#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (only as root). All it and
# the package manager print goes to standard error, whoever calls it: standard output belongs to
# the caller (run.sh hands it to the program it starts).
set -euo pipefail
exec 1>&2
packages=(cmake make g++ pkgconf zlib1g-dev libboost-dev libgtest-dev libbenchmark-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
echo "installing the packages the build needs: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
