"""The player's own hand reviews (tags and a note per hand), kept in one JSON file under the
data root so they outlive the worker."""

from __future__ import annotations

import threading
from pathlib import Path

from .. import storage

REVIEW_TAGS = ("review", "mistake", "good", "cooler", "bluff", "hero_call", "icm")
NOTE_MAX = 5000


class ReviewError(ValueError):
    """A review body that cannot be stored; the text names the member."""


def check_review(body: object) -> tuple[list[str], str]:
    """The tags (known, without repeats, in the given order) and the note of a review body."""
    if not isinstance(body, dict):
        raise ReviewError("body")
    tags = body.get("tags", [])
    note = body.get("note", "")
    if note is None:
        note = ""
    if not isinstance(tags, list) or not all(isinstance(t, str) and t in REVIEW_TAGS for t in tags):
        raise ReviewError("tags")
    if not isinstance(note, str) or len(note) > NOTE_MAX:
        raise ReviewError("note")
    unique: list[str] = []
    for tag in tags:
        if tag not in unique:
            unique.append(tag)
    return unique, note


class ReviewStore:
    """hand id -> {tags, note}; a review with no tags and an empty note is removed."""

    def __init__(self, path: Path | None):
        self._path = path
        self._lock = threading.Lock()
        self._reviews: dict[str, dict] = {}
        if path is not None:
            stored = storage.read_json_or_keep_aside(path, "hand reviews")
            if isinstance(stored, dict):
                for hand_id, review in stored.items():
                    try:
                        tags, note = check_review(review)
                    except ReviewError:
                        continue
                    self._reviews[str(hand_id)] = {"tags": tags, "note": note}

    def get(self, hand_id: str) -> dict | None:
        return self._reviews.get(hand_id)

    def review_of(self, hand_id: str) -> dict:
        found = self._reviews.get(hand_id)
        return (
            {"tags": list(found["tags"]), "note": found["note"]}
            if found
            else {"tags": [], "note": ""}
        )

    def set(self, hand_id: str, tags: list[str], note: str) -> None:
        """Stores the review; raises OSError when the file cannot be written (nothing changes
        then)."""
        with self._lock:
            updated = dict(self._reviews)
            if tags or note:
                updated[hand_id] = {"tags": list(tags), "note": note}
            else:
                updated.pop(hand_id, None)
            if self._path is not None:
                storage.write_json_atomic(self._path, updated)
            self._reviews = updated
