"""The analysis routes of `analysis.get` and `analysis.post`, one module per area.

Every route reads the database only through its query layer (data.database), so all of
them count the same hands for the same filters.
"""

from __future__ import annotations

from typing import Callable
from urllib.parse import unquote

from ..data.database import Database
from . import hands, icm, meta, reports, summary, tournaments
from .answers import unknown_endpoint

GetRoute = Callable[[Database, dict], dict]

GET_ROUTES: dict[str, GetRoute] = {
    "meta": meta.meta,
    "hands": hands.hands,
    "hand_ids": hands.hand_ids,
    "summary": summary.summary,
    "tournaments": tournaments.tournaments,
    "reports": reports.reports,
    "icm": icm.icm,
}

HAND_PREFIX = "hand/"
REVIEW_SUFFIX = "/review"


def _hand_route(route: str, suffix: str = "") -> str | None:
    """The hand id of "hand/<id>" + suffix (URL-encoded in the route), or None."""
    if not route.startswith(HAND_PREFIX) or not route.endswith(suffix):
        return None
    rest = route[len(HAND_PREFIX) : len(route) - len(suffix)]
    if not rest or "/" in rest:
        return None
    return unquote(rest)


def is_get_route(route: str) -> bool:
    return route in GET_ROUTES or _hand_route(route) is not None


def is_post_route(route: str) -> bool:
    return _hand_route(route, REVIEW_SUFFIX) is not None


def get(db: Database, route: str, params: dict) -> dict:
    handler = GET_ROUTES.get(route)
    if handler is not None:
        return handler(db, params)
    hand_id = _hand_route(route)
    if hand_id is not None:
        return hands.hand(db, hand_id)
    return unknown_endpoint()


def post(db: Database, route: str, body: object) -> dict:
    hand_id = _hand_route(route, REVIEW_SUFFIX)
    if hand_id is not None:
        return hands.save_review(db, hand_id, body)
    return unknown_endpoint()
