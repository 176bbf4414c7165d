"""Numeric ids as requests and kept files write them: ASCII decimal digits only."""

from __future__ import annotations

# Longer than any id the worker gives (and short enough to read as a number at once).
ID_DIGITS_MAX = 18


def decimal_id(text: str) -> int | None:
    """The id a text of ASCII digits writes ("0042" is 42); None for any other text: digits of
    other scripts, superscripts, signs, blanks, or more digits than an id has."""
    if not text or len(text) > ID_DIGITS_MAX or not text.isascii() or not text.isdigit():
        return None
    return int(text)
