"""telemetry.record, telemetry.take and telemetry.ack: usage events kept until the program
has sent them."""

from __future__ import annotations

import re
import uuid
from typing import TYPE_CHECKING

from ...protocol import bad_request
from .records import cloud_state, count_param, now_text

if TYPE_CHECKING:
    from ...context import Context

EVENT_NAME = re.compile(r"[a-z0-9_]{1,64}")
EVENTS_KEPT = 1000
TAKE_MAX = 1000


def record(ctx: "Context", params: dict) -> None:
    name = params.get("name")
    props = params.get("props", {})
    if not isinstance(name, str) or EVENT_NAME.fullmatch(name) is None:
        raise bad_request("name")
    if props is None:
        props = {}
    if not isinstance(props, dict):
        raise bad_request("props")
    state = cloud_state(ctx)
    with state.lock:
        events = state.data["events"]
        events.append(
            {"event_id": str(uuid.uuid4()), "name": name, "props": props, "ts": now_text()}
        )
        del events[: max(0, len(events) - EVENTS_KEPT)]
        state.save()
    return None


def take(ctx: "Context", params: dict) -> dict:
    count = count_param(params, "max", 100, TAKE_MAX)
    state = cloud_state(ctx)
    with state.lock:
        return {"events": [dict(e) for e in state.data["events"][:count]]}


def ack(ctx: "Context", params: dict) -> None:
    ids = params.get("event_ids")
    if not isinstance(ids, list) or not all(isinstance(i, str) for i in ids):
        raise bad_request("event_ids")
    gone = set(ids)
    state = cloud_state(ctx)
    with state.lock:
        events = state.data["events"]
        kept = [e for e in events if e.get("event_id") not in gone]
        if len(kept) != len(events):
            state.data["events"] = kept
            state.save()
    return None
