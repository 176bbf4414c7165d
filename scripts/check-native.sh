#!/usr/bin/env bash
# Format and lint checks of the native code.
#   scripts/check-native.sh <build-dir>
# clang-format (dry run, any difference fails) over the C++ files of src/,
# tests/ and tools/, and clang-tidy over those of src/ and tools/ with the
# compile commands of <build-dir> (configure it first; CMake writes
# compile_commands.json there; a unity build's batches are checked whole, those
# of one target together), and
# no include of src/ or tools/ that climbs out of its folder with ".." or
# names a source file. The settings are .clang-format and
# .clang-tidy at the top of the tree. To reformat instead of checking:
#   git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' | xargs clang-format -i
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: $0 <build-dir>}
build=$(cd "$build" && pwd)
jobs=${CHECK_JOBS:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build: configure it first" >&2; exit 2; }
cd "$root"

status=0
echo "clang-format"
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' |
  xargs -0 clang-format --dry-run --Werror || status=1

# Each layer's include root lets it name only its own and lower layers'
# headers; a path climbing with ".." would get around that, so none may. Nor
# may a file include a source file: only the build batches sources.
echo "includes"
if git ls-files -z 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' |
  xargs -0 grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./' ; then
  echo "includes climb out of their folder with \"..\": name the header from its layer's root" >&2
  status=1
fi
if git ls-files -z 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' |
  xargs -0 grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.(c|cc|cpp|cxx)[">]' ; then
  echo "a source file is included: include its header" >&2
  status=1
fi

# Headers are checked through the sources that include them
# (HeaderFilterRegex), and so are the sources of a unity build: all the
# batches of a target together, parsed once for all of their sources
# (scripts/lint_units.py writes that file and a compile database for it).
# Every source of src/ and tools/ must be compiled in the build, on its own or
# in a batch.
echo "clang-tidy"
# Those files are outside the tree, so the settings are named.
lint_db=$(mktemp -d)
trap 'rm -rf "$lint_db"' EXIT
tidy=(clang-tidy -p "$lint_db" --config-file="$root/.clang-tidy" --quiet)
units=$(python3 "$root/scripts/lint_units.py" "$build/compile_commands.json" "$root" "$lint_db") || exit 1
sources=$(grep -v '_lint\.cxx$' <<<"$units" || true)
batches=$(grep '_lint\.cxx$' <<<"$units" || true)
if [ -n "$sources" ]; then
  tr '\n' '\0' <<<"$sources" | xargs -0 -P "$jobs" -n 4 "${tidy[@]}" || status=1
fi
if [ -n "$batches" ]; then
  # A batch includes its sources by design.
  tr '\n' '\0' <<<"$batches" |
    xargs -0 -P "$jobs" -n 1 "${tidy[@]}" --checks=-bugprone-suspicious-include || status=1
fi

exit "$status"
