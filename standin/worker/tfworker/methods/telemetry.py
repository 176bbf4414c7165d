"""telemetry.* methods."""

from __future__ import annotations

import re

from ..context import Context
from ..protocol import bad_request, log
from ..registry import Registry

CODE_PATTERN = re.compile(r"[A-Z0-9_]{1,48}")
DETAIL_LOGGED_MAX = 3000


def report(ctx: Context, params: dict) -> None:
    """telemetry.report {code, detail}: the page's own failure, kept in the error log."""
    code = params.get("code")
    detail = params.get("detail", "")
    if not isinstance(code, str) or CODE_PATTERN.fullmatch(code) is None:
        raise bad_request("code")
    if not isinstance(detail, str):
        raise bad_request("detail")
    # One log line per report: line breaks and other control characters are escaped.
    flat = detail[:DETAIL_LOGGED_MAX].encode("unicode_escape").decode("ascii")
    log(f"page reported {code}: {flat}")
    return None


def register(registry: Registry) -> None:
    registry.method("telemetry.report")(report)
