"""players, player/<id>, player/<id>/profile and the note post: the identified opponents.

Opponent data is not scoped: it counts every hand together with the hero, whatever the
shared filters or the selected account.
"""

from __future__ import annotations

import threading
from collections import Counter

from ..data.database import BadParam, Database
from ..data.ids import decimal_id
from ..data.opponents import (
    Opponent,
    OpponentList,
    OpponentPages,
    OpponentSummary,
    opponent_list,
    opponent_pages,
)
from ..data.player_notes import NOTE_GROWTH, NOTE_MIN_HANDS, NoteError, check_note, merge_ai_notes
from ..protocol import log
from .answers import NOT_SAVED, bad_params, failure, not_found, ok
from .hands import _history_name as history_name
from .leaks import language
from .profile import profile_answer

PLAYER_TYPES = ("fish", "maniac", "lag", "tag", "nit", "passive", "unknown")
DEFAULT_PAGE_SIZE = 100
MAX_PAGE_SIZE = 500
LIST_LIMIT = 200  # showdowns and hands against the hero listed, newest first
POSITION_ORDER = ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB")


def rate(flags: Counter, count: str, base: str | int) -> dict:
    n = base if isinstance(base, int) else flags[base]
    return {"v": round(100 * flags[count] / n, 1) if n else None, "n": n}


def aggression(aggressive: int, calls: int, saw_flop: int) -> dict:
    return {"v": round(aggressive / calls, 2) if calls else None, "n": saw_flop}


def list_stats(o: OpponentSummary) -> dict:
    f = o.flags
    return {
        "vpip": rate(f, "vpip", o.hands),
        "pfr": rate(f, "pfr", o.hands),
        "three_bet": rate(f, "three_bet", "three_bet_opp"),
        "af": aggression(o.postflop_aggressive, o.postflop_calls, f["saw_flop"]),
        "wtsd": rate(f, "showdown", "saw_flop"),
        "bb100": {"v": round(100 * o.net_bb / o.hands, 2) if o.hands else None, "n": o.hands},
    }


_MERGED_LOCK = threading.Lock()
_MERGED: list = []  # [(table, imported notes, merged notes)] of the last call


def ai_notes(db: Database, table: OpponentList) -> dict[int, dict]:
    """player -> his AI note: the one imported from the notes service, else the demo's."""
    imported = db.notes.imported_ai_notes()
    if not imported:
        return table.ai_notes
    with _MERGED_LOCK:
        if _MERGED and _MERGED[0][0] is table and _MERGED[0][1] is imported:
            return _MERGED[0][2]
        ids = {(o.nickname, o.brand): player_id for player_id, o in table.by_id.items()}
        merged = merge_ai_notes(table.ai_notes, imported, ids)
        _MERGED[:] = [(table, imported, merged)]
        return merged


def _has_notes(db: Database, notes: dict[int, dict], player_id: int) -> bool:
    own = db.notes.get(player_id)
    return bool(own and own["notes"].strip()) or player_id in notes


def _list_item(db: Database, notes: dict[int, dict], o: OpponentSummary) -> dict:
    return {
        "id": str(o.player_id),
        "nickname": o.nickname,
        "brand": o.brand,
        "type": o.type,
        "hands": o.hands,
        "tournaments": o.tournaments,
        "stats": list_stats(o),
        "last_seen": o.last_seen,
        "tags": db.notes.tags_of(o.player_id),
        "has_notes": _has_notes(db, notes, o.player_id),
    }


def _int(params: dict, name: str, default: int) -> int:
    value = params.get(name)
    if value is None or value == "":
        return default
    try:
        return int(str(value).strip())
    except ValueError:
        raise BadParam(name) from None


LIST_SORTS = (
    "hands",
    "nickname",
    "tournaments",
    "vpip",
    "pfr",
    "three_bet",
    "af",
    "wtsd",
    "bb100",
    "last_seen",
)


def players(db: Database, params: dict) -> dict:
    table = opponent_list(db)
    try:
        min_hands = _int(params, "min_hands", 1)
        size = _int(params, "size", DEFAULT_PAGE_SIZE)
        page = _int(params, "page", 1)
        if size < 1:
            raise BadParam("size")
        if page < 1:
            raise BadParam("page")
        sort = str(params.get("sort") or "hands")
        if sort not in LIST_SORTS:
            raise BadParam("sort")
        kind = str(params.get("type") or "")
        if kind and kind not in PLAYER_TYPES:
            raise BadParam("type")
    except BadParam as exc:
        return bad_params(str(exc))
    size = min(size, MAX_PAGE_SIZE)
    q = str(params.get("q") or "").strip().lower()
    tag = str(params.get("tag") or "").strip().lower()
    rows = [
        o
        for o in table.by_id.values()
        if o.hands >= min_hands
        and (not kind or o.type == kind)
        and (not q or q in o.nickname.lower())
        and (not tag or tag in (t.lower() for t in db.notes.tags_of(o.player_id)))
    ]
    descending = str(params.get("dir") or "desc") != "asc"
    # Ties (and the order of equal values) by hands, most first, then by id.
    rows.sort(key=lambda o: (-o.hands, o.player_id))
    if sort == "hands":
        rows.sort(key=lambda o: o.hands, reverse=descending)
    elif sort in ("nickname", "tournaments", "last_seen"):
        value = {
            "nickname": lambda o: o.nickname.lower(),
            "tournaments": lambda o: o.tournaments,
            "last_seen": lambda o: o.last_seen,
        }[sort]
        rows.sort(key=value, reverse=descending)
    else:
        # A statistic without a sample goes last either way.
        values = {o.player_id: list_stats(o)[sort]["v"] for o in rows}
        known = [o for o in rows if values[o.player_id] is not None]
        unknown = [o for o in rows if values[o.player_id] is None]
        known.sort(key=lambda o: values[o.player_id], reverse=descending)
        rows = known + unknown
    window = rows[(page - 1) * size : page * size]
    notes = ai_notes(db, table)
    return ok(
        {
            "items": [_list_item(db, notes, o) for o in window],
            "total": len(rows),
            "page": page,
            "size": size,
        }
    )


def _pages(db: Database, player_id: str) -> OpponentPages | None:
    number = decimal_id(player_id)
    return None if number is None else opponent_pages(db, number)


def _by_position(o: Opponent) -> list[dict]:
    groups: dict[str, list] = {}
    for s in o.seats:
        groups.setdefault(s.position, []).append(s)
    out = []
    for key in sorted(groups, key=lambda p: POSITION_ORDER.index(p) if p in POSITION_ORDER else 99):
        seats = groups[key]
        flags: Counter = Counter()
        for s in seats:
            flags.update(s.flags)
        out.append(
            {
                "key": key,
                "hands": len(seats),
                "stats": {
                    "vpip": rate(flags, "vpip", len(seats)),
                    "pfr": rate(flags, "pfr", len(seats)),
                    "rfi": rate(flags, "rfi", "rfi_opp"),
                    "three_bet": rate(flags, "three_bet", "three_bet_opp"),
                },
                "net_bb": round(sum(s.net_bb for s in seats), 2),
            }
        )
    return out


def _shown_grid(o: Opponent) -> list[dict]:
    """Per class he showed: how often (n), in how many of those hands he raised before the
    flop (r) and in how many he called there without raising (c)."""
    counts: dict[str, list[int]] = {}
    for s in o.seats:
        if s.cls:
            row = counts.setdefault(s.cls, [0, 0, 0])
            row[0] += 1
            if "pfr" in s.flags:
                row[1] += 1
            elif "vpip" in s.flags:
                row[2] += 1
    return [{"cls": cls, "n": n, "r": r, "c": c} for cls, (n, r, c) in sorted(counts.items())]


def player(db: Database, player_id: str) -> dict:
    pages = _pages(db, player_id)
    if pages is None:
        return not_found()
    o = pages.opponent
    f = o.flags
    own = db.notes.get(o.player_id) or {"tags": [], "notes": ""}
    ai = ai_notes(db, pages.table).get(o.player_id)
    showdowns: list = []
    vs_hero: list = []
    for s in reversed(o.seats):
        h = pages.hands[s.hand]
        if s.cards and len(showdowns) < LIST_LIMIT:
            showdowns.append(
                {
                    "id": h.hand_id,
                    "played_at": h.played_at,
                    "position": s.position,
                    "cards": s.cards,
                    "pf_sit": s.pf_sit,
                    "pf_vs_pos": s.pf_vs_pos,
                    "line": s.line,
                    "flop": h.flop,
                    "turn": h.turn,
                    "river": h.river,
                    "eff_stack_bb": s.eff_stack_bb,
                    "net_bb": round(s.net_bb, 2),
                }
            )
        hero = pages.hero_seats.get(s.hand)
        took_part = lambda seat: "vpip" in seat.flags or "saw_flop" in seat.flags  # noqa: E731
        if hero is not None and took_part(s) and took_part(hero) and len(vs_hero) < LIST_LIMIT:
            vs_hero.append(
                {
                    "id": h.hand_id,
                    "played_at": h.played_at,
                    "position": s.position,
                    "opp_line": s.line,
                    "hero_position": h.position,
                    "hero_cards": h.cards,
                    "hero_line": h.line,
                    "pot_bb": h.pot_bb,
                    "hero_net_bb": round(h.net_bb, 2),
                }
            )
    return ok(
        {
            "id": str(o.player_id),
            "nickname": o.nickname,
            "brand": o.brand,
            "type": o.type,
            "hands": o.hands,
            "tournaments": o.tournaments,
            "last_seen": o.last_seen,
            "stats": {
                "vpip": rate(f, "vpip", o.hands),
                "pfr": rate(f, "pfr", o.hands),
                "three_bet": rate(f, "three_bet", "three_bet_opp"),
                "fold_to_3bet": rate(f, "fold_to_3bet", "fold_to_3bet_opp"),
                "cbet": rate(f, "cbet", "cbet_opp"),
                "fold_to_cbet": rate(f, "fold_to_cbet", "fold_to_cbet_opp"),
                "af": aggression(o.postflop_aggressive, o.postflop_calls, f["saw_flop"]),
                "wtsd": rate(f, "showdown", "saw_flop"),
            },
            "notes": own["notes"],
            "tags": list(own["tags"]),
            "note_short": ai["short"] if ai else None,
            "note_written_at": ai["written_at"] if ai else None,
            "note_hands": ai["note_hands"] if ai else None,
            "by_position": _by_position(o),
            "shown_grid": _shown_grid(o),
            "showdowns": showdowns,
            "vs_hero": vs_hero,
            "aliases": [
                {
                    "member": history_name(o.player_id, False),
                    "alias": o.nickname,
                    "status": "corroborated",
                    "confirmations": o.hands,
                }
            ],
        }
    )


def profile(db: Database, player_id: str, params: dict) -> dict:
    pages = _pages(db, player_id)
    if pages is None:
        return not_found()
    hand_ids = {order: h.hand_id for order, h in pages.hands.items()}
    return ok(profile_answer(pages.opponent, pages.table.pool, hand_ids, language(params)))


def save_note(db: Database, player_id: str, body: object) -> dict:
    number = decimal_id(player_id)
    o = None if number is None else opponent_list(db).by_id.get(number)
    if o is None:
        return not_found()
    try:
        tags, notes = check_note(body)
    except NoteError as exc:
        return bad_params(str(exc))
    try:
        db.notes.set(o.player_id, tags, notes)
    except OSError as exc:
        log(f"cannot store the note on opponent {o.player_id}: {exc}")
        return failure(500, NOT_SAVED)
    return ok({"id": str(o.player_id), "tags": tags, "notes": notes})


PLAYER_PREFIX = "player/"
PROFILE_SUFFIX = "/profile"
NOTE_SUFFIX = "/note"


def _player_id(route: str, suffix: str = "") -> str | None:
    """The id of "player/<id>" + suffix, or None."""
    if not route.startswith(PLAYER_PREFIX) or not route.endswith(suffix):
        return None
    rest = route[len(PLAYER_PREFIX) : len(route) - len(suffix)]
    return rest if rest and "/" not in rest else None


def get_route(route: str):
    """The handler of a GET route of this area with an id in it, or None."""
    player_id = _player_id(route, PROFILE_SUFFIX)
    if player_id is not None:
        return lambda db, params: profile(db, player_id, params)
    player_id = _player_id(route)
    if player_id is not None:
        return lambda db, params: player(db, player_id)
    return None


def post_route(route: str):
    """The handler of a POST route of this area, or None."""
    player_id = _player_id(route, NOTE_SUFFIX)
    if player_id is not None:
        return lambda db, body: save_note(db, player_id, body)
    return None


def _note_row(o: OpponentSummary, ai: dict | None, reason: str) -> dict:
    return {
        "player_id": str(o.player_id),
        "nickname": o.nickname,
        "brand": o.brand,
        "hands": o.hands,
        "note_hands": ai["note_hands"] if ai else None,
        "written_at": ai["written_at"] if ai else None,
        "reason": reason,
        "label": ai["label"] if ai else None,
    }


def notes_status(db: Database) -> dict:
    """What the notes screens show: which opponents need an AI note (none yet with enough hands,
    or one written when he had clearly fewer hands) and which have one."""
    table = opponent_list(db)
    notes = ai_notes(db, table)
    due_new, due_refresh, noted = [], [], []
    for o in table.by_id.values():
        ai = notes.get(o.player_id)
        if ai is None:
            if o.hands >= NOTE_MIN_HANDS:
                due_new.append(_note_row(o, None, "new"))
            continue
        noted.append(_note_row(o, ai, "noted"))
        # A note without a hand count (imported for someone then unknown here) shows no growth.
        if ai["note_hands"] and o.hands / ai["note_hands"] - 1 >= NOTE_GROWTH:
            due_refresh.append(_note_row(o, ai, "refresh"))
    by_hands = lambda row: (-row["hands"], int(row["player_id"]))  # noqa: E731
    due = sorted(due_new, key=by_hands) + sorted(due_refresh, key=by_hands)
    noted.sort(key=lambda row: (row["written_at"], row["hands"]), reverse=True)
    last_batch = None
    if noted:
        last_day = noted[0]["written_at"][:10]
        batch = [row for row in noted if row["written_at"][:10] == last_day]
        last_batch = {"notes": len(batch), "at": batch[0]["written_at"]}
    return {
        "analysis": True,
        "with_note": len(noted),
        "due_new": len(due_new),
        "due_refresh": len(due_refresh),
        "min_hands": NOTE_MIN_HANDS,
        "growth": NOTE_GROWTH,
        "last_batch": last_batch,
        "due": due,
        "due_total": len(due),
        "noted": noted,
        "noted_total": len(noted),
    }
