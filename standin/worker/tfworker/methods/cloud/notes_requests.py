"""notes.request*: requests for AI notes on opponents, and the import of the notes pages
the program downloads.

An imported notes page's `notes` ({nickname, brand, short, and optionally written_at,
note_hands, label}) are kept per opponent and replace his earlier AI note; notes for
opponents this computer does not know are counted as `queued` and show once he is known.
Each import is announced by the event notes_imported, a page that cannot be read by
notes_import_failed, so the page reads the notes again.
"""

from __future__ import annotations

import uuid
from typing import TYPE_CHECKING, Any, TypeGuard

from ...data.player_notes import imported_ai_note, imported_note_key, minute_text
from ...members import text_member
from ...protocol import MethodError, bad_request, log
from .records import (
    CloudState,
    PageError,
    analysis_database,
    checked_exchange_file,
    cloud_state,
    exchange_dir,
    files_param,
    gzip_json,
    now_text,
    read_page,
    remove_file,
    write_file_atomic,
)

if TYPE_CHECKING:
    from ...context import Context

NOTES_REQUEST_MAX = 25 * 1024 * 1024
NOTES_PAGE_MAX = 8 * 1024 * 1024
OPPONENTS_MAX = 500
NAME_MAX = 200
NOTES_PAYLOAD_TOO_LARGE = "NOTES_PAYLOAD_TOO_LARGE"


def is_name(value: Any) -> TypeGuard[str]:
    """Whether this is a nickname or a brand a request or a notes page may name."""
    return isinstance(value, str) and 0 < len(value) <= NAME_MAX


def _public_request(item: dict) -> dict:
    return {
        "request_id": item["request_id"],
        "status": item["status"],
        "path": item["path"],
        "details": item["details"],
        "created_at": item["created_at"],
        "sent_at": item.get("sent_at"),
        "imported_at": item.get("imported_at"),
        "import_error": item.get("import_error"),
    }


def _find_request(state: CloudState, params: dict) -> dict:
    request_id = text_member(params, "request_id")
    if request_id is None:
        raise bad_request("request_id")
    for item in state.data["notes_requests"]:
        if item["request_id"] == request_id:
            return item
    raise bad_request("request_id")


def _opponent_hands(ctx: "Context") -> dict[tuple[str, str], Any]:
    db = analysis_database(ctx)
    if db is None:
        return {}
    from ...data.opponents import opponent_table

    return {(o.nickname, o.brand): o for o in opponent_table(db).by_id.values()}


def seat_record(seat) -> dict:
    """What a notes request tells of one of the opponent's hands."""
    return {
        "position": seat.position,
        "line": seat.line,
        "flags": sorted(seat.flags),
        "net_bb": seat.net_bb,
        "eff_stack_bb": seat.eff_stack_bb,
        "preflop": seat.pf_sit,
        "shown": seat.cards,
    }


def request_prepare(ctx: "Context", params: dict) -> dict:
    opponents = params.get("opponents")
    if not isinstance(opponents, list) or not 1 <= len(opponents) <= OPPONENTS_MAX:
        raise bad_request("opponents")
    details: list[dict[str, str]] = []
    for item in opponents:
        if not isinstance(item, dict):
            raise bad_request("opponents")
        nickname, brand = item.get("nickname"), item.get("brand")
        if not (is_name(nickname) and is_name(brand)):
            raise bad_request("opponents")
        if {"nickname": nickname, "brand": brand} not in details:
            details.append({"nickname": nickname, "brand": brand})
    known = _opponent_hands(ctx)
    request_id = str(uuid.uuid4())
    body = []
    for d in details:
        opponent = known.get((d["nickname"], d["brand"]))
        seats = opponent.seats if opponent is not None else []
        body.append(
            {
                **d,
                "type": opponent.type if opponent else "unknown",
                "hands": [seat_record(s) for s in seats],
            }
        )
    payload = gzip_json({"request_id": request_id, "opponents": body})
    if len(payload) > NOTES_REQUEST_MAX:
        raise MethodError(NOTES_PAYLOAD_TOO_LARGE, "error.notes_payload_too_large", {})
    path = exchange_dir(ctx.data_root, "notes-out") / f"{request_id}.json.gz"
    state = cloud_state(ctx)
    with state.lock:
        try:
            path.parent.mkdir(parents=True, exist_ok=True)
            write_file_atomic(path, payload)
        except OSError as exc:
            log(f"notes request not written: {exc}")
            raise MethodError(
                "DISK_WRITE_FAILED", "error.internal", {"kind": "DISK_WRITE_FAILED"}
            ) from None
        state.data["notes_requests"].append(
            {
                "request_id": request_id,
                "status": "prepared",
                "path": str(path),
                "details": details,
                "created_at": now_text(),
            }
        )
        state.save()
    return {"request_id": request_id, "path": str(path), "details": details}


def request_sent(ctx: "Context", params: dict) -> None:
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
        if item["status"] == "prepared":
            item.update(status="sent", sent_at=now_text())
            state.save()
        remove_file(item["path"], "sent notes request file")
    return None


def request_discard(ctx: "Context", params: dict) -> None:
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
        if item["status"] != "prepared":
            raise bad_request("request_id")
        state.data["notes_requests"].remove(item)
        state.save()
        remove_file(item["path"], "discarded notes request file")
    return None


def requests(ctx: "Context", params: dict) -> dict:
    state = cloud_state(ctx)
    with state.lock:
        return {
            "requests": [_public_request(i) for i in state.data["notes_requests"]],
            "in_dir": str(exchange_dir(ctx.data_root, "notes-in")),
        }


def _announce_notes(
    ctx: "Context", event_code: str, message_key: str, count: int, severity: str
) -> None:
    with ctx.events.lock:
        ctx.events.emit(
            event_code,
            message_key=message_key,
            message_args={"count": count},
            severity=severity,
            activity=True,
        )


def request_import(ctx: "Context", params: dict) -> dict:
    paths = [checked_exchange_file(ctx.data_root, f, "notes-in") for f in files_param(params)]
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
    notes: list = []
    try:
        for path in paths:
            data = read_page(path, NOTES_PAGE_MAX)
            found = data.get("notes") if isinstance(data, dict) else None
            if not isinstance(found, list):
                raise PageError("BAD_FILE")
            notes.extend(n for n in found if isinstance(n, dict))
    except PageError as exc:
        with state.lock:
            item["import_error"] = str(exc)
            state.save()
        _announce_notes(ctx, "notes_import_failed", "activity.notes_failed", 1, "warn")
        return {"imported": 0, "queued": 0}
    known = _opponent_hands(ctx)
    imported = queued = 0
    now = now_text()
    with state.lock:
        for raw in notes:
            nickname, brand = raw.get("nickname"), raw.get("brand")
            if not (is_name(nickname) and is_name(brand)):
                continue
            opponent = known.get((nickname, brand))
            hands_now = len(opponent.seats) if opponent is not None else None
            note = imported_ai_note(raw, minute_text(now), hands_now)
            if note is None:
                continue
            state.data["ai_notes"][imported_note_key(nickname, brand)] = {
                **note,
                "imported_at": now,
            }
            if opponent is not None:
                imported += 1
            else:
                queued += 1
        item.update(imported_at=now, import_error=None)
        state.save()
    for path in paths:
        remove_file(path, "imported notes page")
    if imported or queued:
        _announce_notes(
            ctx, "notes_imported", "activity.notes_imported", imported + queued, "success"
        )
    return {"imported": imported, "queued": queued}
