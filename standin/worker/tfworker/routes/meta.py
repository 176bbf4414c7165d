"""meta: the hero accounts, the span of the hands, tournament names, currencies, review tags."""

from __future__ import annotations

from collections import Counter

from ..data.database import Database
from ..data.reviews import REVIEW_TAGS
from .answers import ok


def meta(db: Database, params: dict) -> dict:
    view = db.view
    names = Counter(view.entries[h.entry].name for h in view.hands)
    return ok(
        {
            "hero_accounts": db.hero_accounts(),
            "first_hand": view.hands[0].played_at if view.hands else None,
            "last_hand": view.hands[-1].played_at if view.hands else None,
            "hands": len(view.hands),
            "tournament_names": [
                {"name": n, "hands": c}
                for n, c in sorted(names.items(), key=lambda x: (-x[1], x[0]))
            ],
            "currencies": sorted({e.currency for e in view.entries.values()}),
            "review_tags": list(REVIEW_TAGS),
        }
    )
