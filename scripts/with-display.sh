#!/usr/bin/env bash
# with-display.sh COMMAND...: runs COMMAND on a virtual display and a session
# bus of its own, both stopped when it ends. The display is the first free one
# from FC_FIRST_DISPLAY (100 when unset). Each end-to-end file runs this way,
# so the files share no display, window focus or bus and run side by side.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/virtual-display.sh
source "$root/scripts/virtual-display.sh" "${FC_FIRST_DISPLAY:-100}"
"$@"
