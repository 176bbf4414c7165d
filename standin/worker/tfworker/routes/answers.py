"""The HTTP-like answers of the analysis routes: {status, data}."""

from __future__ import annotations

from typing import Any

ANALYSIS_EMPTY = "ANALYSIS_EMPTY"
NOT_FOUND = "not found"
UNKNOWN_ENDPOINT = "unknown endpoint"
BAD_PARAMS = "BAD_PARAMS"
NOT_SAVED = "NOT_SAVED"


def ok(data: Any) -> dict:
    return {"status": 200, "data": data}


def failure(status: int, error: str, **extra: Any) -> dict:
    return {"status": status, "data": {"error": error, **extra}}


def not_found() -> dict:
    return failure(404, NOT_FOUND)


def unknown_endpoint() -> dict:
    return failure(404, UNKNOWN_ENDPOINT)


def empty() -> dict:
    return failure(409, ANALYSIS_EMPTY)


def bad_params(name: str) -> dict:
    return failure(400, BAD_PARAMS, param=name)
