"""The original ZIP files a collection downloads, kept in the data root's folder "originals"
(the page reveals it with "View downloaded files", and the storage figures count it).

The stand-in downloads nothing: each archive it would have downloaded is written there as a
small ZIP file named after the job and the archive's number, holding one text per entry of
the plan it carries. Written again (a job resumed after the worker ended), it is the same.
"""

from __future__ import annotations

import io
import zipfile
from pathlib import Path

from .. import storage
from ..protocol import log

# The time written into the archives' members: the files are the same whenever they are made.
MEMBER_TIME = (2026, 1, 1, 0, 0, 0)


def archive_path(root: Path, job_id: str, number: int) -> Path:
    return root / storage.ORIGINALS_FOLDER / f"{job_id}-{number:02d}.zip"


def archive_bytes(nickname: str, entries: list[list]) -> bytes:
    """A ZIP file with one text per [tournament name, hands] entry."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        if not entries:
            archive.writestr(
                zipfile.ZipInfo("entries.txt", MEMBER_TIME), f"{nickname}: no new hands\n"
            )
        for number, (name, hands) in enumerate(entries, 1):
            text = f"{nickname} · {name} · {hands} hands\n"
            archive.writestr(
                zipfile.ZipInfo(f"{number:02d} - {name}.txt", MEMBER_TIME),
                text,
                zipfile.ZIP_DEFLATED,
            )
    return buffer.getvalue()


def keep(root: Path, job_id: str, nickname: str, number: int, entries: list[list]) -> None:
    """Keeps archive `number` (from 1) of the job; a failure is logged and the job goes on."""
    path = archive_path(root, job_id, number)
    try:
        storage.write_atomic(path, archive_bytes(nickname, entries))
    except (OSError, ValueError) as exc:
        log(f"cannot keep the downloaded archive {path.name}: {exc}")
