"""What the All-in or Fold screen reads: the hero's results by stake, position and spot, his
compliance with the push/fold chart and his deviations, the pool's all-in shares, and the
opponents. Pure functions of the set's hands (data/aof_set.py)."""

from __future__ import annotations

from datetime import datetime, timedelta

from ..data.aof_set import ALLIN, BRAND, AofHand, AofStore

# Minutes between a session's last hand and its collection.
COLLECTED_AFTER_MINUTES = 20


def select(hands, stake: str | None, day_from: str | None, day_to: str | None) -> list[AofHand]:
    return [
        h
        for h in hands
        if (not stake or h.stake == stake)
        and (not day_from or h.day >= day_from)
        and (not day_to or h.day <= day_to)
    ]


class _Block:
    __slots__ = ("hands", "net", "ev", "money", "allins")

    def __init__(self) -> None:
        self.hands = self.allins = 0
        self.net = self.ev = self.money = 0.0

    def add(self, h: AofHand) -> None:
        self.hands += 1
        self.net += h.net_bb
        self.ev += h.ev_bb
        self.money += h.net_bb * h.bb_usd
        self.allins += h.action == ALLIN

    def answer(self) -> dict:
        n = self.hands
        return {
            "hands": n,
            "net_bb": round(self.net, 2),
            "ev_bb": round(self.ev, 2),
            "luck_bb": round(self.net - self.ev, 2),
            "money": round(self.money, 2),
            "bb100": round(100 * self.net / n, 2) if n else 0.0,
            "ev_bb100": round(100 * self.ev / n, 2) if n else 0.0,
            "allin_pct": round(100 * self.allins / n, 1) if n else None,
        }


def _blocks(hands, key) -> dict:
    blocks: dict[str, _Block] = {}
    for h in hands:
        k = key(h)
        if k is None:
            continue
        block = blocks.get(k)
        if block is None:
            block = blocks[k] = _Block()
        block.add(h)
    return {k: b.answer() for k, b in blocks.items()}


def spot_key(position: str, spot: str) -> str:
    return f"{position} {spot}"


def _chart_kind(h: AofHand) -> str | None:
    if h.action is None:
        return None
    if h.action == h.chart:
        return "followed"
    return "too_loose" if h.action == ALLIN else "too_tight"


def summary(store: AofStore, stake: str | None, day_from: str | None, day_to: str | None) -> dict:
    hands = select(store.hands, stake, day_from, day_to)
    total = _Block()
    for h in hands:
        total.add(h)
    chart = _blocks(hands, _chart_kind)
    deviated = _blocks(
        (h for h in hands if h.action is not None and h.action != h.chart), lambda h: "deviated"
    )
    chart.update(deviated)
    pool: dict[str, list[int]] = {}
    for h in hands:
        for d in h.decisions:
            row = pool.setdefault(spot_key(d.position, d.spot), [0, 0])
            row[0] += 1
            row[1] += d.action == ALLIN
    deviations = [
        {
            "id": h.hand_id,
            "played_at": h.played_at,
            "position": h.position,
            "hand": h.cls,
            "spot": h.spot,
            "action": h.action,
            "chart": h.chart,
            "net_bb": h.net_bb,
            "ev_bb": round(h.ev_bb, 2),
        }
        for h in reversed(hands)
        if h.action is not None and h.action != h.chart
    ]
    everything = store.hands
    last = everything[-1].played_at if everything else None
    collected = None
    if last:
        when = datetime.fromisoformat(last) + timedelta(minutes=COLLECTED_AFTER_MINUTES)
        collected = when.strftime("%Y-%m-%dT%H:%M:%SZ")
    return {
        "total": total.answer(),
        "by_stake": _blocks(hands, lambda h: h.stake),
        "by_position": _blocks(hands, lambda h: h.position),
        "by_spot": _blocks(hands, lambda h: spot_key(h.position, h.spot) if h.spot else None),
        "chart": chart,
        "deviations": deviations,
        "pool": {k: {"n": n, "allin_pct": round(100 * a / n, 1)} for k, (n, a) in pool.items()},
        "stakes": list(store.stakes),
        "from": hands[0].day if hands else None,
        "to": hands[-1].day if hands else None,
        "last_collected_at": collected,
    }


def players(store: AofStore, stake: str | None) -> dict:
    """The named opponents at a stake (or all), most decisions first."""
    hands = select(store.hands, stake, None, None)
    pool: dict[str, list[int]] = {}
    seen: dict[int, dict] = {}
    for h in hands:
        for d in h.decisions:
            key = spot_key(d.position, d.spot)
            row = pool.setdefault(key, [0, 0])
            row[0] += 1
            row[1] += d.action == ALLIN
            mine = seen.get(d.player_id)
            if mine is None:
                mine = seen[d.player_id] = {"spots": {}, "shown": [], "last": h.played_at}
            spot = mine["spots"].setdefault(key, [0, 0])
            spot[0] += 1
            spot[1] += d.action == ALLIN
            if d.shown:
                mine["shown"].append(
                    {"hand": d.shown, "position": d.position, "spot": d.spot, "action": d.action}
                )
            mine["last"] = h.played_at
    out = []
    for player_id, mine in seen.items():
        player = store.pool[player_id]
        if not player.nickname:
            continue
        spots = mine["spots"]
        first = [0, 0]
        facing = [0, 0]
        for key, (n, a) in spots.items():
            into = first if key.endswith(" first_in") else facing
            into[0] += n
            into[1] += a
        out.append(
            {
                "nickname": player.nickname,
                "brand": BRAND,
                "decisions": first[0] + facing[0],
                "first_in": _share(*first),
                "facing": _share(*facing),
                "spots": {
                    key: {**_share(n, a), "pool_pct": _share(*pool[key])["allin_pct"]}
                    for key, (n, a) in spots.items()
                },
                "shown": list(reversed(mine["shown"])),
                "last_seen": mine["last"],
            }
        )
    out.sort(key=lambda p: (-p["decisions"], p["nickname"]))
    aliases = len(seen)
    return {"players": out, "naming": {"aliases": aliases, "named": len(out)}}


def _share(n: int, allins: int) -> dict:
    return {"n": n, "allin_pct": round(100 * allins / n, 1) if n else None}
