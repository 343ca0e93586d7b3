#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12), or the packages named as
# arguments instead. Safe to run again: only missing packages are installed.
set -euo pipefail
pkgs=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev libgmock-dev
      libbenchmark-dev mawk fonts-dejavu-core fonts-liberation2 xauth faketime)
(($#)) && pkgs=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing Debian packages, and installing them needs root: run as root" \
        "'apt-get update && apt-get install --no-install-recommends ${missing[*]}'," \
        "then run this again." >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
