"""Prints the files that clang-tidy checks, one a line: of a build's compile
database, each source of src/ or tools/ compiled on its own and each unity
batch that includes one. Fails, naming them, when a tracked source of src/ or
tools/ is in neither.

usage: lint_units.py <compile_commands.json> <source root>
"""

import json
import re
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)


def main() -> int:
    database, root = Path(sys.argv[1]), Path(sys.argv[2]).resolve()
    tracked = {
        (root / name).resolve()
        for name in subprocess.run(
            ["git", "-C", str(root), "ls-files", "src/*.cpp", "tools/*.cpp"],
            check=True,
            capture_output=True,
            text=True,
        ).stdout.split()
    }
    units: list[str] = []
    covered: set[Path] = set()
    for entry in json.loads(database.read_text()):
        unit = Path(entry["directory"], entry["file"]).resolve()
        if unit in covered:
            continue
        if unit in tracked:
            units.append(str(unit))
            covered.add(unit)
        elif "/Unity/" in str(unit):
            included = {Path(name).resolve() for name in INCLUDE.findall(unit.read_text())}
            if included & tracked:
                units.append(str(unit))
                covered |= included & tracked
    missing = sorted(str(path.relative_to(root)) for path in tracked - covered)
    if missing:
        print("not in the build, so not checked: " + " ".join(missing), file=sys.stderr)
        return 1
    print("\n".join(units))
    return 0


if __name__ == "__main__":
    sys.exit(main())
