"""hands, hand_ids, hand/<id> and its review."""

from __future__ import annotations

from typing import Any, Callable

from ..data.cards import cards_text
from ..data.database import BadParam, Database, View
from ..data.generator import HeroHand
from ..data.reviews import ReviewError, check_review
from ..data.simulator import CALL, COLLECT, RAISE, RETURN, SHOWS, STREETS, BET
from ..protocol import log
from .answers import NOT_SAVED, bad_params, failure, not_found, ok
from .icm import hand_spot

DEFAULT_PAGE_SIZE = 50
MAX_PAGE_SIZE = 500
# Opponents seen in fewer hands than this show as "unknown" type on the table.
HUD_MIN_HANDS = 20

SORT_KEYS = {
    "time": None,  # by the time of play itself
    "stack": lambda h: h.eff_stack_bb,
    "pot": lambda h: h.pot_bb,
    "net": lambda h: h.net_bb,
    "ev": lambda h: h.ev_bb,
    "luck": lambda h: h.net_bb - h.ev_bb,
}


def _sorted(hands: list[HeroHand], params: dict) -> list[HeroHand]:
    sort = str(params.get("sort") or "time")
    if sort not in SORT_KEYS:
        raise BadParam("sort")
    descending = str(params.get("dir") or "desc") != "asc"
    key: Callable[[HeroHand], tuple]
    if sort == "time":
        key = lambda h: (h.played_at, h.order)  # noqa: E731
    else:
        value = SORT_KEYS[sort]
        assert value is not None
        measure: Callable[[HeroHand], float] = value
        key = lambda h: (measure(h), h.played_at, h.order)  # noqa: E731
    return sorted(hands, key=key, reverse=descending)


def _int(params: dict, name: str, default: int) -> int:
    value = params.get(name)
    if value is None or value == "":
        return default
    try:
        number = int(str(value).strip())
    except ValueError:
        raise BadParam(name) from None
    return number


def list_item(db: Database, view: View, h: HeroHand) -> dict:
    review = db.reviews.review_of(h.hand_id)
    return {
        "id": h.hand_id,
        "played_at": h.played_at,
        "tournament": view.entries[h.entry].name,
        "account": str(h.account),
        "level": h.level,
        "players": h.players,
        "position": h.position,
        "cards": h.cards,
        "eff_stack_bb": h.eff_stack_bb,
        "pf_sit": h.pf_sit,
        "pf_vs_pos": h.pf_vs_pos,
        "line": h.line,
        "flop": h.flop,
        "turn": h.turn,
        "river": h.river,
        "pot_bb": h.pot_bb,
        "net_bb": round(h.net_bb, 2),
        "ev_bb": round(h.ev_bb, 2),
        "equity": h.equity,
        "tags": review["tags"],
        "note": review["note"],
    }


def hands(db: Database, params: dict) -> dict:
    view = db.view
    try:
        size = _int(params, "size", DEFAULT_PAGE_SIZE)
        page = _int(params, "page", 1)
        if size < 1:
            raise BadParam("size")
        if page < 1:
            raise BadParam("page")
        size = min(size, MAX_PAGE_SIZE)
        selected = db.select(params, view)
        ordered = _sorted(selected, params)
    except BadParam as exc:
        return bad_params(str(exc))
    window = ordered[(page - 1) * size : page * size]
    return ok(
        {
            "items": [list_item(db, view, h) for h in window],
            "total": len(selected),
            "page": page,
            "size": size,
            "net_bb": round(sum(h.net_bb for h in selected), 2),
            "ev_bb": round(sum(h.ev_bb for h in selected), 2),
        }
    )


def hand_ids(db: Database, params: dict) -> dict:
    try:
        ordered = _sorted(db.select(params), params)
    except BadParam as exc:
        return bad_params(str(exc))
    return ok([h.hand_id for h in ordered])


def _history_name(player_id: int, is_hero: bool) -> str:
    """The name a hand history gives a seat: "Hero", or a fixed code per opponent."""
    return "Hero" if is_hero else f"{(player_id * 2654435761) & 0xFFFFFFFF:08x}"


def _raw(kind: str, name: str, a, cards: str) -> str:
    if kind == "posts the ante":
        return f"{name}: posts the ante {a.contribution}"
    if kind in ("posts small blind", "posts big blind"):
        return f"{name}: {kind} {a.contribution}"
    if kind == CALL:
        return f"{name}: calls {a.amount}" + (" and is all-in" if a.all_in else "")
    if kind == BET:
        return f"{name}: bets {a.amount}" + (" and is all-in" if a.all_in else "")
    if kind == RAISE:
        return f"{name}: raises {a.amount} to {a.raise_to}" + (" and is all-in" if a.all_in else "")
    if kind == SHOWS:
        return f"{name}: shows [{cards}]"
    if kind == COLLECT:
        return f"{name} collected {a.amount} from pot"
    if kind == RETURN:
        return f"Uncalled bet ({a.amount}) returned to {name}"
    return f"{name}: {kind}"


def hand(db: Database, hand_id: str) -> dict:
    view = db.view
    summary = view.by_id.get(hand_id)
    if summary is None:
        return not_found()
    played = db.played_hand(summary, view)
    r = played.result
    info = view.entries[summary.entry]
    shown = {a.seat for a in r.actions if a.kind == SHOWS}
    seats = []
    for k, player in enumerate(r.players):
        is_hero = player.is_hero
        mapped = is_hero or k not in played.unmapped
        seat: dict[str, Any] = {
            "seat": r.seat_numbers[k],
            "nickname": player.nickname if mapped else None,
            "is_hero": is_hero,
            "own": is_hero,
            "position": r.positions[k],
            "stack": r.stacks[k],
            "cards": cards_text(r.holes[k]) if is_hero or k in shown else None,
            "link_status": "corroborated" if mapped else "unmapped",
            "player_id": str(player.player_id) if mapped else None,
        }
        if mapped and not is_hero:
            counts = view.opponents.get(player.player_id, [0, 0, 0, 0, 0])
            total = counts[0]
            seat["hud"] = {
                "type": player.kind if total >= HUD_MIN_HANDS else "unknown",
                "hands": total,
                "stats": {
                    "vpip": {"v": round(100 * counts[1] / total, 1) if total else None, "n": total},
                    "pfr": {"v": round(100 * counts[2] / total, 1) if total else None, "n": total},
                    "three_bet": {
                        "v": round(100 * counts[4] / counts[3], 1) if counts[3] else None,
                        "n": counts[3],
                    },
                },
            }
        seats.append(seat)
    actions = []
    for seq, a in enumerate(r.actions, start=1):
        player = r.players[a.seat]
        # The history names every seat by a code, known or not; the nickname is the mapping's.
        name = _history_name(player.player_id, player.is_hero)
        actions.append(
            {
                "seq": seq,
                "street": STREETS[a.street],
                "kind": a.kind,
                "seat": r.seat_numbers[a.seat],
                "contribution": a.contribution,
                "amount": a.amount,
                "raise_to": a.raise_to or None,
                "all_in": a.all_in,
                "raw": _raw(a.kind, name, a, cards_text(r.holes[a.seat])),
            }
        )
    boards = {}
    for street, count in (("FLOP", 3), ("TURN", 4), ("RIVER", 5)):
        if len(r.board) >= count:
            boards[street] = cards_text(r.board[:count])
    return ok(
        {
            "id": summary.hand_id,
            "played_at": summary.played_at,
            "tournament": info.name,
            "tournament_id": info.tournament_id,
            "source_id": info.source_id,
            "account": str(summary.account),
            "level": played.level,
            "sb": r.sb,
            "bb": r.bb,
            "ante": r.ante,
            "total_pot": r.total_pot,
            "max_seats": db.plan_of(summary.entry).tpl.max_seats,
            "button_seat": r.seat_numbers[r.button],
            "seats": seats,
            "actions": actions,
            "boards": boards,
            "equity": summary.equity,
            "net_bb": round(summary.net_bb, 2),
            "ev_bb": round(summary.ev_bb, 2),
            "review": db.reviews.review_of(summary.hand_id),
            "icm": hand_spot(db, view, summary.hand_id),
        }
    )


def save_review(db: Database, hand_id: str, body: object) -> dict:
    if hand_id not in db.view.by_id:
        return not_found()
    try:
        tags, note = check_review(body)
    except ReviewError as exc:
        return bad_params(str(exc))
    try:
        db.reviews.set(hand_id, tags, note)
    except OSError as exc:
        log(f"cannot store the review of hand {hand_id}: {exc}")
        return failure(500, NOT_SAVED)
    return ok({"id": hand_id, "review": {"tags": tags, "note": note}})
