"""Notes on opponents: the player's own note and tags per opponent, kept in one JSON file
under the data root so they outlive the worker, and the AI notes (the short notes meant for
PokerCraft): the demo's, as the notes service would have written them, and the ones imported
from the notes service, which replace them."""

from __future__ import annotations

import random
import re
import threading
from datetime import datetime, timezone
from pathlib import Path
from typing import Mapping

from .. import storage
from ..protocol import log
from .decisions import SeatHand
from .ids import decimal_id

NOTE_MAX = 5000
TAGS_MAX = 20
TAG_LENGTH_MAX = 40
# The AI notes: an opponent needs one from this many hands together, and a new one when his
# hands have grown by this share since it was written.
NOTE_MIN_HANDS = 30
NOTE_GROWTH = 0.2
TENTATIVE_BELOW = 60  # hands: a label read from fewer is marked tentative ("?")

LABEL_OF_TYPE = {
    "fish": "FISH",
    "maniac": "MANIAC",
    "passive": "CALL-STATION",
    "nit": "NIT",
    "lag": "REG-AGGRO",
    "tag": "REG",
}
# The note labels, each standing for a PokerCraft note colour.
NOTE_LABELS = ("fish", "maniac", "call-station", "shover", "nit", "reg-aggro", "reg", "fit-or-fold")
# A labelled note begins "LABEL (n42) · "; a "?" after the label marks it tentative.
LABELLED_NOTE = re.compile(r"([A-Z]+(?:-[A-Z]+)*)\?? \(n(\d+)\) · ")
MINUTE_TEXT = re.compile(r"(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}))?")

SHORT_TEXT = {
    "FISH": "plays too many hands and calls down light; value bet thin, bluff little",
    "MANIAC": "opens and 3-bets very wide, barrels often; call down lighter, trap strong hands",
    "CALL-STATION": "calls a lot and rarely raises; value bet three streets, never bluff",
    "NIT": "plays few hands, folds to pressure; steal his blinds, respect his raises",
    "REG-AGGRO": "aggressive regular, 3-bets and floats; 4-bet value wider, fewer thin c-bets",
    "REG": "solid regular; stay balanced, attack his folds to 3-bets",
    "FIT-OR-FOLD": "c-bets and then gives up; float flops, bet when he checks the turn",
    "SHOVER": "shoves short stacks wide; call wider with strong aces and pairs",
}


class NoteError(ValueError):
    """A note body that cannot be stored; the text names the member."""


def check_note(body: object) -> tuple[list[str], str]:
    """The tags (trimmed, without empties or repeats) and the note text of a note body."""
    if not isinstance(body, dict):
        raise NoteError("body")
    tags = body.get("tags", [])
    notes = body.get("notes", "")
    if tags is None:
        tags = []
    if notes is None:
        notes = ""
    if not isinstance(tags, list) or not all(isinstance(t, str) for t in tags):
        raise NoteError("tags")
    clean: list[str] = []
    for tag in tags:
        tag = tag.strip()
        if len(tag) > TAG_LENGTH_MAX:
            raise NoteError("tags")
        if tag and tag not in clean:
            clean.append(tag)
    if len(clean) > TAGS_MAX:
        raise NoteError("tags")
    if not isinstance(notes, str) or len(notes) > NOTE_MAX:
        raise NoteError("notes")
    return clean, notes


def note_label(text: str) -> str | None:
    """The label a labelled note begins with, in lower case; None for other notes and for
    labels that are not one of `NOTE_LABELS`."""
    found = LABELLED_NOTE.match(text.strip())
    label = found.group(1).lower() if found else None
    return label if label in NOTE_LABELS else None


def minute_text(text: object) -> str | None:
    """A time given as "YYYY-MM-DD", "YYYY-MM-DD HH:MM…" or "YYYY-MM-DDTHH:MM…" written the
    way note times are ("YYYY-MM-DD HH:MM"); None for anything else."""
    found = MINUTE_TEXT.match(text) if isinstance(text, str) else None
    if found is None:
        return None
    return f"{found.group(1)} {found.group(2) or '00:00'}"


def imported_ai_note(
    raw: object, written_at: str | None = None, hands_now: int | None = None
) -> dict | None:
    """An AI note from the notes service as the opponent pages show it: {short, written_at,
    note_hands, label}; None when it has no short note or no time.

    The note's own time wins over `written_at` (when it was imported); its own hand count over
    the one in a labelled note's "(n42)", then over `hands_now` (his hands when it arrived).
    The label is the labelled note's, else a known `label` member."""
    if not isinstance(raw, dict):
        return None
    short = raw.get("short")
    written = minute_text(raw.get("written_at")) or minute_text(written_at)
    if not isinstance(short, str) or not short.strip() or written is None:
        return None
    note_hands = raw.get("note_hands")
    if type(note_hands) is not int or note_hands < 1:
        counted = LABELLED_NOTE.match(short.strip())
        note_hands = int(counted.group(2)) if counted and int(counted.group(2)) > 0 else None
    if note_hands is None and type(hands_now) is int and hands_now > 0:
        note_hands = hands_now
    label = note_label(short)
    if label is None and isinstance(raw.get("label"), str) and raw["label"].lower() in NOTE_LABELS:
        label = raw["label"].lower()
    return {"short": short, "written_at": written, "note_hands": note_hands, "label": label}


def imported_note_key(nickname: str, brand: str) -> str:
    """How an imported AI note is filed: by the opponent's nickname and brand."""
    return f"{nickname}\u0000{brand}"


class ImportedAiNotes:
    """The AI notes imported from the notes service, (nickname, brand) -> note: the member
    "ai_notes" of the cloud records file, which the cloud methods write (atomically); read
    again whenever the file has been replaced."""

    def __init__(self, path: Path | None):
        self._path = path
        self._lock = threading.Lock()
        self._seen: tuple | None = None
        self._notes: dict[tuple[str, str], dict] = {}

    def current(self) -> dict[tuple[str, str], dict]:
        """The notes; the same object as long as the file is unchanged."""
        if self._path is None:
            return self._notes
        try:
            stat = self._path.stat()
            seen = (stat.st_ino, stat.st_mtime_ns, stat.st_size)
        except OSError:
            seen = None
        with self._lock:
            if seen != self._seen:
                self._notes = self._read() if seen is not None else {}
                self._seen = seen
            return self._notes

    def _read(self) -> dict[tuple[str, str], dict]:
        try:
            stored = storage.read_json(self._path) if self._path is not None else None
        except (OSError, ValueError) as exc:
            # The cloud methods own the file (and keep a bad one aside); until then, none.
            log(f"imported AI notes unreadable: {exc}")
            return {}
        filed = stored.get("ai_notes") if isinstance(stored, dict) else None
        notes: dict[tuple[str, str], dict] = {}
        for key, raw in filed.items() if isinstance(filed, dict) else ():
            nickname, _, brand = str(key).partition("\u0000")
            note = imported_ai_note(raw)
            if nickname and brand and note is not None:
                notes[(nickname, brand)] = note
        return notes


def merge_ai_notes(
    written: dict[int, dict],
    imported: dict[tuple[str, str], dict],
    ids: Mapping[tuple[str, str], int],
) -> dict[int, dict]:
    """player -> AI note: the demo's `written` ones, each replaced by the note imported for
    the same opponent (`ids`: his nickname and brand -> player id); imported notes of
    opponents not known here are left out."""
    merged = dict(written)
    for name, note in imported.items():
        player = ids.get(name)
        if player is not None:
            merged[player] = note
    return merged


class PlayerNoteStore:
    """player id -> {tags, notes, saved_at}; an entry with no tags and an empty note is removed.
    Also reads the imported AI notes (`ai_notes_path`, the cloud records file)."""

    def __init__(self, path: Path | None, ai_notes_path: Path | None = None):
        self._path = path
        self._lock = threading.Lock()
        self._notes: dict[int, dict] = {}
        self._imported = ImportedAiNotes(ai_notes_path)
        if path is None:
            return
        stored = storage.read_json_or_keep_aside(path, "opponent notes")
        if isinstance(stored, dict):
            for key, entry in stored.items():
                player_id = decimal_id(str(key))
                if player_id is None or not isinstance(entry, dict):
                    continue
                try:
                    tags, notes = check_note(entry)
                except NoteError:
                    continue
                saved_at = entry.get("saved_at") if isinstance(entry.get("saved_at"), str) else None
                self._notes[player_id] = {"tags": tags, "notes": notes, "saved_at": saved_at}

    def get(self, player_id: int) -> dict | None:
        return self._notes.get(player_id)

    def imported_ai_notes(self) -> dict[tuple[str, str], dict]:
        return self._imported.current()

    def tags_of(self, player_id: int) -> list[str]:
        found = self._notes.get(player_id)
        return list(found["tags"]) if found else []

    def set(self, player_id: int, tags: list[str], notes: str) -> None:
        """Stores the note; raises OSError when the file cannot be written (nothing changes
        then)."""
        with self._lock:
            updated = dict(self._notes)
            if tags or notes:
                saved_at = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M")
                updated[player_id] = {"tags": list(tags), "notes": notes, "saved_at": saved_at}
            else:
                updated.pop(player_id, None)
            if self._path is not None:
                storage.write_json_atomic(
                    self._path, {str(k): v for k, v in sorted(updated.items())}
                )
            self._notes = updated


def demo_ai_notes(
    seats: dict[int, list[SeatHand]], kinds: dict[int, str], played_at: dict[int, str], seed: int
) -> dict[int, dict]:
    """The AI notes the demo's notes service wrote: for about half the opponents met often
    enough, one note written after some of their hands, labelled by how they play.

    `seats`: player -> his seats in time order; `kinds`: player -> playing type; `played_at`:
    hand order -> time of the hand. Answers player -> {short, written_at, note_hands, label}."""
    notes: dict[int, dict] = {}
    for player, own in seats.items():
        if len(own) < NOTE_MIN_HANDS:
            continue
        rng = random.Random(seed ^ (player * 0x9E3779B1))
        if rng.random() >= 0.5:
            continue
        note_hands = max(NOTE_MIN_HANDS, int(len(own) * rng.uniform(0.55, 1.0)))
        label = LABEL_OF_TYPE.get(kinds.get(player, ""), "REG")
        if label == "REG" and rng.random() < 0.25:
            label = "FIT-OR-FOLD"
        elif label == "MANIAC" and rng.random() < 0.3:
            label = "SHOVER"
        mark = "?" if note_hands < TENTATIVE_BELOW else ""
        written = played_at[own[note_hands - 1].hand]
        notes[player] = {
            "short": f"{label}{mark} (n{note_hands}) · {SHORT_TEXT[label]}",
            "written_at": written,
            "note_hands": note_hands,
            "label": label.lower(),
        }
    return notes
