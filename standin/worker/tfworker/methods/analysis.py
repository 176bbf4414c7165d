"""analysis.* methods: the page's reads of the analysis database and its own additions.

Both answer {status, data} like a small HTTP API (see routes/); a worker error is only
for a request that is not one (no route, parameters that are not an object).

Reads (analysis.get) run beside the request loop, each on its own, without the state lock: the
database swaps in a new state of the set whole, and a route reads the one it finds, so a slow
question holds up neither other questions nor the rest of the worker. While the control file
holds {"hold_route": <route>}, an analysis.get of that route waits before it is answered.
"""

from __future__ import annotations

from .. import routes
from ..context import Context
from ..data.service import AnalysisUnavailable
from ..protocol import bad_request, internal_error
from ..registry import Registry
from ..routes import answers

# The member of the control file that holds the questions of one route before they are answered.
HOLD_MEMBER = "hold_route"


def _route(params: dict) -> str:
    route = params.get("route")
    if not isinstance(route, str) or not route:
        raise bad_request("route")
    return route


def _database(ctx: Context):
    """The database, or None when this installation has no analysis yet (its set waits for
    the hands of its first collection)."""
    if not ctx.has_analysis:
        return None
    try:
        return ctx.analysis.database()
    except AnalysisUnavailable:
        raise internal_error("analysis_unavailable") from None


def get(ctx: Context, params: dict) -> dict:
    """analysis.get {route, params}."""
    route = _route(params)
    query = params.get("params")
    if query is None:
        query = {}
    if not isinstance(query, dict):
        raise bad_request("params")
    if not routes.is_get_route(route):
        return answers.unknown_endpoint()
    if not ctx.control.wait_while(lambda m: m.get(HOLD_MEMBER) == route, ctx.stopping):
        raise internal_error("stopping")
    db = _database(ctx)
    if db is None:
        return answers.empty()
    return routes.get(db, route, query)


def post(ctx: Context, params: dict) -> dict:
    """analysis.post {route, body}."""
    route = _route(params)
    if not routes.is_post_route(route):
        return answers.unknown_endpoint()
    db = _database(ctx)
    if db is None:
        return answers.empty()
    return routes.post(db, route, params.get("body"))


def register(registry: Registry) -> None:
    registry.method("analysis.get", own_locking=True)(get)
    registry.method("analysis.post")(post)
