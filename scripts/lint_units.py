"""Writes the compile database that clang-tidy checks with and prints its
files, one a line: of a build's compile database, each source of src/ or
tools/ compiled on its own, and for each unity build target whose batches
include one, a file that includes all of its batches' sources. Fails, naming
them, when a tracked source of src/ or tools/ is in neither.

A target's batches are checked as one file because each file costs clang-tidy
the parse and the matching of every header it includes (GTK, WebKitGTK, the
JSON library's templates): a target's batches share most of them, and two
batches cost nearly twice what one file of their sources costs. Names at file
scope in an anonymous namespace already differ between the files of a target,
so its sources go together.

usage: lint_units.py <compile_commands.json> <source root> <output folder>
"""

import json
import re
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)


def main() -> int:
    database, root, out = Path(sys.argv[1]), Path(sys.argv[2]).resolve(), Path(sys.argv[3])
    tracked = {
        (root / name).resolve()
        for name in subprocess.run(
            ["git", "-C", str(root), "ls-files", "src/*.cpp", "tools/*.cpp"],
            check=True,
            capture_output=True,
            text=True,
        ).stdout.split()
    }
    entries: list[dict[str, str]] = []
    # Per target folder (<target>.dir/Unity): the first batch's entry and the
    # lines that include the sources of all of its batches.
    targets: dict[Path, tuple[dict[str, str], list[str]]] = {}
    covered: set[Path] = set()
    for entry in json.loads(database.read_text()):
        unit = Path(entry["directory"], entry["file"]).resolve()
        if unit in covered:
            continue
        if unit in tracked:
            entries.append(entry)
            covered.add(unit)
        elif "/Unity/" in str(unit):
            names = INCLUDE.findall(unit.read_text())
            included = {Path(name).resolve() for name in names}
            if included & tracked:
                _, lines = targets.setdefault(unit.parent, (entry, []))
                lines += [f'#include "{name}"\n' for name in names]
                covered |= included & tracked
    missing = sorted(str(path.relative_to(root)) for path in tracked - covered)
    if missing:
        print("not in the build, so not checked: " + " ".join(missing), file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    for folder, (entry, lines) in targets.items():
        merged = out / (folder.parent.name.removesuffix(".dir") + "_lint.cxx")
        merged.write_text("".join(lines))
        old = str(Path(entry["directory"], entry["file"]))
        command = entry.get("command")
        changed = {"directory": entry["directory"], "file": str(merged)}
        if command is not None:
            changed["command"] = command.replace(old, str(merged)).replace(
                entry["file"], str(merged)
            )
        else:
            changed["arguments"] = [
                str(merged) if arg in (old, entry["file"]) else arg for arg in entry["arguments"]
            ]
        entries.append(changed)
    (out / "compile_commands.json").write_text(json.dumps(entries, indent=1))
    print("\n".join(str(Path(entry["directory"], entry["file"])) for entry in entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
