"""Notes on opponents: the player's own note and tags per opponent, kept in one JSON file
under the data root so they outlive the worker, and the demo's AI notes (the short notes
meant for PokerCraft, as the notes service would have written them)."""

from __future__ import annotations

import random
import threading
from datetime import datetime, timezone
from pathlib import Path

from .. import storage
from ..protocol import log
from .decisions import SeatHand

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


class PlayerNoteStore:
    """player id -> {tags, notes, saved_at}; an entry with no tags and an empty note is removed."""

    def __init__(self, path: Path | None):
        self._path = path
        self._lock = threading.Lock()
        self._notes: dict[int, dict] = {}
        if path is None:
            return
        try:
            stored = storage.read_json(path)
        except (OSError, ValueError) as exc:
            # Kept aside rather than overwritten by the next save.
            aside = path.with_name(path.name + ".unreadable")
            log(f"opponent notes unreadable, starting without them (the file is kept as {aside.name}): {exc}")
            try:
                path.replace(aside)
            except OSError as move_exc:
                log(f"cannot keep {path} aside: {move_exc}")
            stored = None
        if isinstance(stored, dict):
            for key, entry in stored.items():
                if not str(key).isdigit() or not isinstance(entry, dict):
                    continue
                try:
                    tags, notes = check_note(entry)
                except NoteError:
                    continue
                saved_at = entry.get("saved_at") if isinstance(entry.get("saved_at"), str) else None
                self._notes[int(key)] = {"tags": tags, "notes": notes, "saved_at": saved_at}

    def get(self, player_id: int) -> dict | None:
        return self._notes.get(player_id)

    def tags_of(self, player_id: int) -> list[str]:
        found = self._notes.get(player_id)
        return list(found["tags"]) if found else []

    def set(self, player_id: int, tags: list[str], notes: str) -> None:
        """Stores the note; raises OSError when the file cannot be written (nothing changes then)."""
        with self._lock:
            updated = dict(self._notes)
            if tags or notes:
                saved_at = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M")
                updated[player_id] = {"tags": list(tags), "notes": notes, "saved_at": saved_at}
            else:
                updated.pop(player_id, None)
            if self._path is not None:
                storage.write_json_atomic(self._path, {str(k): v for k, v in sorted(updated.items())})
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
