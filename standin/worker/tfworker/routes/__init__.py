"""The analysis routes of `analysis.get` and `analysis.post`, one module per area.

Every route reads the database only through its query layer (data.database), so all of
them count the same hands for the same filters.
"""

from __future__ import annotations

from typing import Callable
from urllib.parse import unquote

from ..data.database import Database
from . import action_profit, hands, icm, meta, players, ranges, reports, summary, tournaments
from .answers import unknown_endpoint

GetRoute = Callable[[Database, dict], dict]

GET_ROUTES: dict[str, GetRoute] = {
    "meta": meta.meta,
    "hands": hands.hands,
    "hand_ids": hands.hand_ids,
    "summary": summary.summary,
    "tournaments": tournaments.tournaments,
    "reports": reports.reports,
    "range": ranges.range_route,
    "range_charts": ranges.range_charts,
    "icm": icm.icm,
    "players": players.players,
    "action_profit/matrix": action_profit.matrix,
    "action_profit/summary": action_profit.summary,
    "action_profit/occurrences": action_profit.occurrences,
}
# Areas whose routes carry an id: each answers the handler of a route, or None.
ID_GET_ROUTES = (players.get_route, action_profit.get_route, ranges.get_route)
ID_POST_ROUTES = (players.post_route,)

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


def _id_handler(matchers, route: str):
    for match in matchers:
        handler = match(route)
        if handler is not None:
            return handler
    return None


def is_get_route(route: str) -> bool:
    return (
        route in GET_ROUTES
        or _hand_route(route) is not None
        or _id_handler(ID_GET_ROUTES, route) is not None
    )


def is_post_route(route: str) -> bool:
    return (
        _hand_route(route, REVIEW_SUFFIX) is not None
        or _id_handler(ID_POST_ROUTES, route) is not None
    )


def get(db: Database, route: str, params: dict) -> dict:
    handler = GET_ROUTES.get(route)
    if handler is not None:
        return handler(db, params)
    handler = _id_handler(ID_GET_ROUTES, route)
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
    handler = _id_handler(ID_POST_ROUTES, route)
    if handler is not None:
        return handler(db, body)
    return unknown_endpoint()
