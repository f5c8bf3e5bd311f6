#!/usr/bin/env bash
# Installs what the project needs and is missing: Debian packages from
# tools/debian-packages.txt (and Node.js with npm when `node` is missing or older than 18),
# then npm packages from the lockfile. Only `make` and `git` have to be there first.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r pkg; do
  pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
  [ -n "$pkg" ] || continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$pkg")
  fi
done < tools/debian-packages.txt

# The project runs on Node 18 or newer; Debian's nodejs package gives that.
node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }
if ! command -v node >/dev/null 2>&1 || [ "$(node_major)" -lt 18 ] || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing Debian packages: ${missing[*]}"
  as_root=(env)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: these packages are missing and need root to install: ${missing[*]}" >&2
      echo "setup: sudo is not installed; run 'make' as root, or install sudo first" >&2
      exit 1
    fi
    # `env` carries the setting through sudo, which resets the environment.
    as_root=(sudo env)
  fi
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  hash -r
fi

if [ "$(node_major)" -lt 18 ]; then
  echo "setup: Node.js 18 or newer is needed; $(command -v node || echo 'no node') is $(node --version 2>/dev/null || echo 'missing')" >&2
  exit 1
fi

# npm ci only when the lockfile is newer than the last install.
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
fi
