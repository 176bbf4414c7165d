"""cloud.identity: the installation's id."""

from __future__ import annotations

from typing import TYPE_CHECKING

from .records import cloud_state

if TYPE_CHECKING:
    from ...context import Context


def identity(ctx: "Context", params: dict) -> dict:
    return {"installation_id": cloud_state(ctx).installation_id()}
