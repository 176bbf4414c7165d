"""notes.* methods answered from the analysis database: which opponents need a note."""

from __future__ import annotations

from ..context import Context
from ..data.service import AnalysisUnavailable
from ..protocol import internal_error
from ..registry import Registry
from ..routes.players import notes_status

NO_ANALYSIS: dict = {
    "analysis": False,
    "with_note": 0,
    "due_new": 0,
    "due_refresh": 0,
    "min_hands": 0,
    "growth": 0,
    "last_batch": None,
    "due": [],
    "noted": [],
}


def status(ctx: Context, params: dict) -> dict:
    """notes.status {}."""
    if not ctx.has_analysis:
        return dict(NO_ANALYSIS)
    try:
        db = ctx.analysis.database()
    except AnalysisUnavailable:
        raise internal_error("analysis_unavailable") from None
    return notes_status(db)


def register(registry: Registry) -> None:
    registry.method("notes.status")(status)
