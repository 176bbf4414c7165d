"""tournaments: the entries with at least one hand that passes the filters."""

from __future__ import annotations

from ..data.database import BadParam, Database, EntryInfo
from ..data.plan import USD_RATES
from .answers import bad_params, ok


def entry_row(info: EntryInfo, hands: int, net_bb: float, ev_bb: float) -> dict:
    row = {
        "source_id": info.source_id,
        "player_id": str(info.account),
        "tournament_id": info.tournament_id,
        "name": info.name,
        "started": info.started,
        "is_bounty": info.is_bounty,
        "buyin": info.buyin,
        "currency": info.currency,
        "usd_rate": USD_RATES[info.currency],
        "money_currency": info.currency,
        "rank": info.rank,
        "players": info.players,
        "hands": hands,
        "total_hands": info.total_hands,
        "net_bb": round(net_bb, 2),
        "ev_bb": round(ev_bb, 2),
    }
    if info.entry > 1:
        row["entry"] = info.entry
    if info.has_money:
        row.update(
            buy_in={"amount": info.cost, "currency": info.currency},
            cost=info.cost,
            prize_won=info.prize,
            bounty_won=info.bounty,
            profit=round(info.prize - info.cost, 2),
        )
    return row


def per_entry(hands) -> dict[int, list]:
    """Entry index -> [hands, net_bb, ev_bb] over the given hands."""
    totals: dict[int, list] = {}
    for h in hands:
        t = totals.get(h.entry)
        if t is None:
            totals[h.entry] = [1, h.net_bb, h.ev_bb]
        else:
            t[0] += 1
            t[1] += h.net_bb
            t[2] += h.ev_bb
    return totals


def tournaments(db: Database, params: dict) -> dict:
    view = db.view
    try:
        totals = per_entry(db.select(params, view))
    except BadParam as exc:
        return bad_params(str(exc))
    rows = [entry_row(view.entries[i], *t) for i, t in totals.items()]
    rows.sort(key=lambda r: (r["started"], r["source_id"]), reverse=True)
    return ok(rows)
