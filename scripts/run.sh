#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (with the
# stand-in collector worker as its worker).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build"
exec "$root/build/stage/bin/feltcompass"
