"""Where the stand-in keeps its files, and how it writes them.

At start the worker makes the folders of the data root that others rely on:
"originals" and "logs" (the page reveals them; the program appends the error
log in "logs") and the cloud exchange folders under "cloud" (the program's
cloud commands read and write there but create none of them).

Everything the stand-in owns lives under <data root>/standin/ so it stays
apart from the files of the real collector:
    standin/control.json                  scenario choice and hold (see demo/scenarios.py)
    standin/state.json                    event counter ({"seq": N})
    standin/scenarios/<name>/settings.json  the SettingsRecord of that scenario
    standin/scenarios/<name>/jobs/          collections not finished yet (job_files.py)
    standin/scenarios/<name>/zip-imports.json  what ZIP imports and collections brought in
                                          (zip_imports.py)
    standin/scenarios/<name>/imported-hands/   each ZIP import's hands as played (data/imports.py)
    standin/analysis/reviews.json         the user's hand reviews (data/reviews.py)
    standin/analysis/player_notes.json    the user's opponent notes and tags (data/player_notes.py)
    standin/analysis/payouts.json         the results fetched after the hands (data/payouts.py)
    standin/analysis/cache/               the hands' readings of the latest states of the set
                                          (data/decision_cache.py)
    standin/cloud/state.json              the cloud records, imported AI notes among them
                                          (methods/cloud/records.py)
    standin/cloud/backed_up.jsonl         hands a restore marked backed up since state.json was
                                          stored (methods/cloud/records.py)
"""

from __future__ import annotations

import json
import os
import tempfile
from pathlib import Path
from typing import Any, Callable, Mapping

from .protocol import log

DATA_FOLDER = "app.qelmor.feltcompass"
STANDIN_FOLDER = "standin"
ORIGINALS_FOLDER = "originals"
LOGS_FOLDER = "logs"
CLOUD_FOLDER = "cloud"
EXCHANGE_FOLDERS = ("notes-out", "backup-out", "notes-in", "restore-in")
CLOUD_RECORDS_FILE = Path(STANDIN_FOLDER) / "cloud" / "state.json"


def data_root(environ: Mapping[str, str] | None = None) -> Path:
    """TFD_DATA_ROOT when set and not empty, else the program's folder under the home folder."""
    env = os.environ if environ is None else environ
    explicit = env.get("TFD_DATA_ROOT", "")
    if explicit:
        return Path(explicit)
    home = env.get("HOME") or os.path.expanduser("~")
    return Path(home) / "Library" / "Application Support" / DATA_FOLDER


def standin_dir(root: Path) -> Path:
    return root / STANDIN_FOLDER


def shared_folders(root: Path) -> list[Path]:
    """The folders of the data root that the page and the program expect to find."""
    cloud = root / CLOUD_FOLDER
    return [
        root / ORIGINALS_FOLDER,
        root / LOGS_FOLDER,
        *(cloud / name for name in EXCHANGE_FOLDERS),
    ]


def make_folders(folders: list[Path]) -> list[str]:
    """Creates each folder that is missing (with its parents); answers one text per failure."""
    failures = []
    for folder in folders:
        try:
            folder.mkdir(parents=True, exist_ok=True)
        except OSError as exc:
            failures.append(f"cannot create {folder}: {exc}")
    return failures


def read_json(path: Path) -> Any:
    """The parsed file, or None when it is missing. Raises ValueError/OSError on a bad file."""
    try:
        with open(path, "rb") as handle:
            data = handle.read()
    except FileNotFoundError:
        return None
    return json.loads(data.decode("utf-8"))


def read_json_or_keep_aside(path: Path, what: str) -> Any:
    """The parsed file, or None when it is missing or cannot be read. A file that cannot be
    read is renamed to "<name>.unreadable" rather than left for the next save to overwrite;
    `what` names its contents in the log line."""
    try:
        return read_json(path)
    except (OSError, ValueError) as exc:
        aside = path.with_name(path.name + ".unreadable")
        log(f"{what} unreadable, starting without them (the file is kept as {aside.name}): {exc}")
        try:
            path.replace(aside)
        except OSError as move_exc:
            log(f"cannot keep {path} aside: {move_exc}")
        return None


def write_json_atomic(path: Path, value: Any) -> None:
    """Replace `path` with the JSON of `value`: a temporary file in the same folder, synced, then
    renamed."""
    write_atomic(
        path,
        (json.dumps(value, ensure_ascii=False, indent=2, sort_keys=True) + "\n").encode("utf-8"),
    )


def write_atomic(path: Path, payload: bytes) -> None:
    """Replace `path` with `payload`: a temporary file in the same folder, synced, then renamed."""
    replace_atomic(path, lambda temp: temp.write_bytes(payload))


def replace_atomic(path: Path, write: Callable[[Path], object]) -> None:
    """Replace `path` with the file `write` writes at the path it is given: a temporary file in
    the same folder, synced, then renamed (`path` is whole or as it was; no temporary file is
    left behind)."""
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, temp_name = tempfile.mkstemp(prefix="." + path.name + ".", suffix=".tmp", dir=path.parent)
    try:
        os.close(fd)
        write(Path(temp_name))
        with open(temp_name, "rb") as handle:
            os.fsync(handle.fileno())
        os.replace(temp_name, path)
    except BaseException:
        try:
            os.unlink(temp_name)
        except OSError:
            pass
        raise
