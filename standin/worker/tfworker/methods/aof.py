"""aof.* methods: the All-in or Fold screen's summary and opponents (routes/aof.py), over the
demo All-in or Fold set (data/aof_set.py), made on the first request.

Error codes:
    BAD_REQUEST      a parameter is of the wrong kind, or a date is not YYYY-MM-DD
                     (error.bad_request {detail})
"""

from __future__ import annotations

import re
from datetime import date

from ..context import Context
from ..data import aof_set
from ..protocol import bad_request
from ..registry import Registry
from ..routes import aof

DAY = re.compile(r"\d{4}-\d{2}-\d{2}")


class _NoHands:
    """A worker without an analysis has collected no All-in or Fold hands either."""

    hands: tuple = ()
    stakes: tuple = ()
    pool: dict = {}


def _store(ctx: Context):
    if not ctx.has_analysis:
        return _NoHands()
    return aof_set.store(ctx.analysis.anchor)


def _text(params: dict, name: str) -> str | None:
    value = params.get(name)
    if value is None:
        return None
    if not isinstance(value, str):
        raise bad_request(name)
    return value.strip() or None


def _day(params: dict, name: str) -> str | None:
    text = _text(params, name)
    if text is None:
        return None
    try:
        if not DAY.fullmatch(text):
            raise ValueError(text)
        date.fromisoformat(text)
    except ValueError:
        raise bad_request(name) from None
    return text


def summary(ctx: Context, params: dict) -> dict:
    """aof.summary {stake?, from?, to?}."""
    stake = _text(params, "stake")
    day_from, day_to = _day(params, "from"), _day(params, "to")
    return aof.summary(_store(ctx), stake, day_from, day_to)


def players(ctx: Context, params: dict) -> dict:
    """aof.players {stake?}."""
    return aof.players(_store(ctx), _text(params, "stake"))


def register(registry: Registry) -> None:
    # Reads of a set that is swapped whole on a change: answered beside the request loop.
    registry.method("aof.summary", own_locking=True)(summary)
    registry.method("aof.players", own_locking=True)(players)
