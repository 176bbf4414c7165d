#!/usr/bin/env bash
# Installs the Debian packages and npm modules the build and the tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config lld
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev
  libssl-dev libcurl4-openssl-dev zlib1g-dev libsecret-1-dev libglib2.0-dev
  libgtest-dev libgmock-dev
  python3 black flake8 mypy nodejs npm
  xvfb xauth dbus dbus-x11 at-spi2-core webkit2gtk-driver bubblewrap xdg-dbus-proxy
  gnome-keyring chromium fonts-dejavu-core python3-cryptography
  librsvg2-bin webp
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    # node and npm may come from elsewhere on the machine; accept working ones
    case "$p" in
      nodejs) command -v node >/dev/null 2>&1 && continue ;;
      npm) command -v npm >/dev/null 2>&1 && continue ;;
      python3) command -v python3 >/dev/null 2>&1 && [ -x /usr/bin/python3 ] && continue ;;
    esac
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm modules of the page, from the committed lockfile
if [ -f "$here/web/package-lock.json" ]; then
  stamp="$here/web/node_modules/.installed-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$here/web/package-lock.json" "$stamp"; then
    (cd "$here/web" && npm ci --no-audit --no-fund)
    cp "$here/web/package-lock.json" "$stamp"
  fi
fi
