"""The leaks of the summary: each statistic against the band a solid tournament player
keeps it in, with its sample, a severity, advice and the hands to review.

Labels and advice are worker texts, in the language the page asks for ("vi", else English).
"""

from __future__ import annotations

import math
from collections import Counter
from dataclasses import dataclass
from operator import attrgetter
from typing import Callable

from ..data.generator import HeroHand
from .tally import aggression

SHORT_STACK_BB = 15.0
DEEP_STACK_BB = (40.0, 60.0)


@dataclass(frozen=True)
class Tallies:
    """What the leaks are measured from, counted once over the hands."""

    hands: int
    flags: Counter
    af: dict
    won_at_showdown: int
    bb_defended: int  # steals the hero played on from the big blind
    unopened: Counter  # position -> hands the hero could open
    opened: Counter  # position -> hands he opened with a raise
    short_unopened: int
    short_opened: int
    deep: int
    deep_vpip: int


def tally(hands: list[HeroHand]) -> Tallies:
    flags: Counter = Counter()
    unopened: Counter = Counter()
    opened: Counter = Counter()
    won_at_showdown = bb_defended = 0
    # By distinct (situation, position, flags): a few hundred, whatever the number of hands.
    for (sit, position, carried), count in Counter(
        map(attrgetter("pf_sit", "position", "flags"), hands)
    ).items():
        for flag in carried:
            flags[flag] += count
        if sit == "unopened":
            unopened[position] += count
            if "rfi" in carried:
                opened[position] += count
        if "showdown" in carried and "won" in carried:
            won_at_showdown += count
        if "bb_vs_steal_opp" in carried and "vpip" in carried:
            bb_defended += count
    short = [h for h in hands if h.eff_stack_bb < SHORT_STACK_BB and h.pf_sit == "unopened"]
    low, high = DEEP_STACK_BB
    deep = [h for h in hands if low <= h.eff_stack_bb < high]
    return Tallies(
        hands=len(hands),
        flags=flags,
        af=aggression(hands),
        won_at_showdown=won_at_showdown,
        bb_defended=bb_defended,
        unopened=unopened,
        opened=opened,
        short_unopened=len(short),
        short_opened=sum(1 for h in short if "rfi" in h.flags),
        deep=len(deep),
        deep_vpip=sum(1 for h in deep if "vpip" in h.flags),
    )


def _share(count: int, base: int) -> tuple[float | None, int]:
    return (round(100 * count / base, 1) if base else None, base)


def _flag_share(flag: str, base: str | None) -> Callable[[Tallies], tuple]:
    return lambda t: _share(t.flags[flag], t.flags[base] if base else t.hands)


def _open_share(position: str) -> Callable[[Tallies], tuple]:
    return lambda t: _share(t.opened[position], t.unopened[position])


@dataclass(frozen=True)
class Rule:
    key: str
    scope: str | None
    measure: Callable[[Tallies], tuple]  # -> (value or None, sample)
    low: float
    high: float
    min_n: int
    filters: dict  # status ("high", "low") -> the hands-list query of the hands to review
    stack_band: tuple | None = None


def _both(query: dict) -> dict:
    return {"high": query, "low": query}


RULES = (
    Rule(
        "vpip",
        None,
        _flag_share("vpip", None),
        17,
        27,
        300,
        {"high": {"flags": "vpip"}, "low": {"first": "fold"}},
    ),
    Rule(
        "pfr",
        None,
        _flag_share("pfr", None),
        12,
        22,
        300,
        {"high": {"flags": "pfr"}, "low": {"first": "call"}},
    ),
    Rule(
        "three_bet",
        None,
        _flag_share("three_bet", "three_bet_opp"),
        5,
        10,
        150,
        _both({"flags": "three_bet_opp"}),
    ),
    Rule(
        "fold_to_3bet",
        None,
        _flag_share("fold_to_3bet", "fold_to_3bet_opp"),
        40,
        60,
        40,
        _both({"flags": "fold_to_3bet_opp"}),
    ),
    Rule("cbet", None, _flag_share("cbet", "cbet_opp"), 50, 75, 60, _both({"flags": "cbet_opp"})),
    Rule(
        "fold_to_cbet",
        None,
        _flag_share("fold_to_cbet", "fold_to_cbet_opp"),
        35,
        55,
        60,
        _both({"flags": "fold_to_cbet_opp"}),
    ),
    Rule("af", None, lambda t: (t.af["v"], t.af["n"]), 1.5, 3.5, 100, _both({"flags": "saw_flop"})),
    Rule(
        "wtsd", None, _flag_share("showdown", "saw_flop"), 22, 32, 150, _both({"flags": "saw_flop"})
    ),
    Rule(
        "wsd",
        None,
        lambda t: _share(t.won_at_showdown, t.flags["showdown"]),
        48,
        58,
        80,
        _both({"flags": "showdown"}),
    ),
    Rule(
        "bb_defend",
        "BB",
        lambda t: _share(t.bb_defended, t.flags["bb_vs_steal_opp"]),
        35,
        60,
        60,
        _both({"flags": "bb_vs_steal_opp"}),
    ),
    Rule("rfi", "CO", _open_share("CO"), 20, 40, 80, _both({"pos": "CO", "sit": "unopened"})),
    Rule("rfi", "BTN", _open_share("BTN"), 30, 60, 80, _both({"pos": "BTN", "sit": "unopened"})),
    Rule("rfi", "SB", _open_share("SB"), 25, 50, 80, _both({"pos": "SB", "sit": "unopened"})),
    Rule(
        "rfi",
        "short",
        lambda t: _share(t.short_opened, t.short_unopened),
        25,
        45,
        80,
        _both({"sit": "unopened", "stack_max": "15"}),
        (0, 15),
    ),
    Rule(
        "vpip",
        "deep",
        lambda t: _share(t.deep_vpip, t.deep),
        15,
        25,
        150,
        {
            "high": {"flags": "vpip", "stack_min": "40", "stack_max": "60"},
            "low": {"first": "fold", "stack_min": "40", "stack_max": "60"},
        },
        (40, 60),
    ),
)

LABELS = {
    "en": {
        ("vpip", None): "VPIP (money put in voluntarily)",
        ("pfr", None): "Preflop raise (PFR)",
        ("three_bet", None): "3-bet against an open",
        ("fold_to_3bet", None): "Fold to a 3-bet after opening",
        ("cbet", None): "Continuation bet on the flop",
        ("fold_to_cbet", None): "Fold to a flop continuation bet",
        ("af", None): "Aggression after the flop (AF)",
        ("wtsd", None): "Went to showdown after the flop",
        ("wsd", None): "Won at showdown",
        ("bb_defend", "BB"): "Big blind defence against steals",
        ("rfi", "CO"): "Open-raise from the cut-off",
        ("rfi", "BTN"): "Open-raise from the button",
        ("rfi", "SB"): "Open-raise from the small blind",
        ("rfi", "short"): "Open-raise or shove under 15 bb",
        ("vpip", "deep"): "VPIP with 40–60 bb",
    },
    "vi": {
        ("vpip", None): "VPIP (tự nguyện bỏ tiền vào pot)",
        ("pfr", None): "Tố trước flop (PFR)",
        ("three_bet", None): "3-bet khi có người mở tố",
        ("fold_to_3bet", None): "Bỏ bài trước 3-bet sau khi mở tố",
        ("cbet", None): "Cược tiếp diễn ở flop",
        ("fold_to_cbet", None): "Bỏ bài trước cược tiếp diễn ở flop",
        ("af", None): "Độ hung hăng sau flop (AF)",
        ("wtsd", None): "Đi đến showdown sau flop",
        ("wsd", None): "Thắng khi showdown",
        ("bb_defend", "BB"): "Bảo vệ big blind trước steal",
        ("rfi", "CO"): "Mở tố từ cut-off",
        ("rfi", "BTN"): "Mở tố từ button",
        ("rfi", "SB"): "Mở tố từ small blind",
        ("rfi", "short"): "Mở tố hoặc all-in khi dưới 15 bb",
        ("vpip", "deep"): "VPIP khi có 40–60 bb",
    },
}

ADVICE = {
    "en": {
        (
            "vpip",
            "high",
        ): (
            "You play too many hands. "
            "Fold the weakest offsuit hands, above all from early positions."
        ),
        (
            "vpip",
            "low",
        ): "You fold too often. Defend your blinds more and open wider from late position.",
        (
            "pfr",
            "high",
        ): "You raise a lot before the flop. Keep the marginal hands for late position.",
        (
            "pfr",
            "low",
        ): (
            "You call more than you raise. "
            "Raise the hands you play first in instead of limping or calling."
        ),
        (
            "three_bet",
            "high",
        ): "You 3-bet very often. Keep 3-bets for strong hands and a few well-chosen bluffs.",
        (
            "three_bet",
            "low",
        ): "You rarely 3-bet. Re-raise your strong hands and some suited aces against late opens.",
        (
            "fold_to_3bet",
            "high",
        ): "You give up too often after a 3-bet. Open a range you are ready to continue with.",
        (
            "fold_to_3bet",
            "low",
        ): "You rarely fold to 3-bets. Let the weakest part of your opening range go.",
        (
            "cbet",
            "high",
        ): "You continuation-bet almost every flop. Check back boards that favour the caller.",
        (
            "cbet",
            "low",
        ): "You often check after raising preflop. Bet dry flops that favour your range.",
        (
            "fold_to_cbet",
            "high",
        ): "You fold to flop bets too easily. Continue with pairs and good draws.",
        (
            "fold_to_cbet",
            "low",
        ): "You call flop bets too often. Let weak draws and bare overcards go.",
        (
            "af",
            "high",
        ): "You bet and raise far more than you call after the flop. Call more with medium hands.",
        (
            "af",
            "low",
        ): "You call much more than you bet after the flop. Bet your strong hands and good draws.",
        (
            "wtsd",
            "high",
        ): "You reach showdown often. Fold more of your weak pairs on the turn and river.",
        (
            "wtsd",
            "low",
        ): "You rarely reach showdown. Call down more often with hands that beat bluffs.",
        ("wsd", "high"): "You win most showdowns: you may be folding too often before them.",
        ("wsd", "low"): "You lose too many showdowns. Call less on the river with weak hands.",
        (
            "bb_defend",
            "high",
        ): (
            "You defend the big blind very wide. "
            "Fold the weakest offsuit hands against early steals."
        ),
        (
            "bb_defend",
            "low",
        ): "You give up your big blind too often against steals. Defend more hands that play well.",
        ("rfi", "high"): "You open too many hands here. Fold the weakest offsuit hands.",
        (
            "rfi",
            "low",
        ): "You open too few hands here. Raise more suited and connected hands when folded to.",
    },
    "vi": {
        (
            "vpip",
            "high",
        ): "Bạn chơi quá nhiều tay. Hãy bỏ các tay khác chất yếu nhất, nhất là ở vị trí đầu.",
        (
            "vpip",
            "low",
        ): "Bạn bỏ bài quá thường xuyên. Hãy bảo vệ blind nhiều hơn và mở rộng hơn ở vị trí cuối.",
        ("pfr", "high"): "Bạn tố trước flop rất nhiều. Hãy để các tay biên cho vị trí cuối.",
        (
            "pfr",
            "low",
        ): "Bạn theo nhiều hơn tố. Hãy tố các tay bạn vào pot đầu tiên thay vì limp hay theo.",
        (
            "three_bet",
            "high",
        ): "Bạn 3-bet rất thường xuyên. Hãy giữ 3-bet cho tay mạnh và vài pha bluff có chọn lọc.",
        (
            "three_bet",
            "low",
        ): (
            "Bạn hiếm khi 3-bet. "
            "Hãy tái tố với tay mạnh và vài tay A đồng chất trước người mở tố ở vị trí cuối."
        ),
        (
            "fold_to_3bet",
            "high",
        ): "Bạn bỏ cuộc quá thường xuyên sau 3-bet. Hãy mở tố với dải bài bạn sẵn sàng đi tiếp.",
        (
            "fold_to_3bet",
            "low",
        ): "Bạn hiếm khi bỏ bài trước 3-bet. Hãy bỏ phần yếu nhất trong dải mở tố.",
        (
            "cbet",
            "high",
        ): "Bạn cược tiếp diễn gần như mọi flop. Hãy check ở các board có lợi cho người theo.",
        (
            "cbet",
            "low",
        ): (
            "Bạn thường check sau khi tố trước flop. "
            "Hãy cược ở các flop khô có lợi cho dải bài của bạn."
        ),
        (
            "fold_to_cbet",
            "high",
        ): "Bạn bỏ bài trước cược flop quá dễ. Hãy đi tiếp với đôi và các tay chờ tốt.",
        (
            "fold_to_cbet",
            "low",
        ): "Bạn theo cược flop quá thường xuyên. Hãy bỏ các tay chờ yếu và hai lá cao trơn.",
        (
            "af",
            "high",
        ): (
            "Sau flop bạn cược và tố nhiều hơn hẳn so với theo. "
            "Hãy theo nhiều hơn với tay trung bình."
        ),
        (
            "af",
            "low",
        ): "Sau flop bạn theo nhiều hơn hẳn so với cược. Hãy cược tay mạnh và các tay chờ tốt.",
        (
            "wtsd",
            "high",
        ): "Bạn đi đến showdown thường xuyên. Hãy bỏ nhiều đôi yếu hơn ở turn và river.",
        (
            "wtsd",
            "low",
        ): "Bạn hiếm khi đến showdown. Hãy theo đến cùng nhiều hơn với tay thắng được bluff.",
        (
            "wsd",
            "high",
        ): "Bạn thắng phần lớn các lần showdown: có thể bạn đang bỏ bài quá nhiều trước đó.",
        ("wsd", "low"): "Bạn thua quá nhiều lần showdown. Hãy theo ít hơn ở river với tay yếu.",
        (
            "bb_defend",
            "high",
        ): (
            "Bạn bảo vệ big blind quá rộng. "
            "Hãy bỏ các tay khác chất yếu nhất trước steal từ vị trí sớm."
        ),
        (
            "bb_defend",
            "low",
        ): "Bạn bỏ big blind quá thường xuyên trước steal. Hãy bảo vệ thêm các tay chơi tốt.",
        ("rfi", "high"): "Bạn mở tố quá nhiều tay ở đây. Hãy bỏ các tay khác chất yếu nhất.",
        (
            "rfi",
            "low",
        ): (
            "Bạn mở tố quá ít tay ở đây. "
            "Khi mọi người bỏ bài, hãy tố thêm các tay đồng chất và liền nhau."
        ),
    },
}


def language(params: dict) -> str:
    return "vi" if str(params.get("lang") or "").lower().startswith("vi") else "en"


def _status(value, n: int, rule: Rule) -> str:
    if value is None or n < rule.min_n:
        return "insufficient"
    if value > rule.high:
        return "high"
    if value < rule.low:
        return "low"
    return "ok"


def _severity(value, n: int, rule: Rule, status: str) -> float:
    """0 inside the band; outside it, how far (in band widths, times 100) weighed by how
    sure the sample makes it (full weight from three times the sample needed)."""
    if status not in ("high", "low"):
        return 0.0
    distance = value - rule.high if status == "high" else rule.low - value
    return round(
        100 * distance / (rule.high - rule.low) * math.sqrt(min(1.0, n / (3 * rule.min_n))), 1
    )


def leaks(hands: list[HeroHand], lang: str, count: Callable[[dict], int]) -> list[dict]:
    """The leaks over `hands`; `count`(filter) tells how many of them a leak's hands-list
    filter shows (the count its review link opens, which need not be its sample)."""
    t = tally(hands)
    labels, advice = LABELS[lang], ADVICE[lang]
    out = []
    for rule in RULES:
        value, n = rule.measure(t)
        status = _status(value, n, rule)
        leak = {
            "key": rule.key,
            "scope": rule.scope,
            "label": labels[(rule.key, rule.scope)],
            "status": status,
            "severity": _severity(value, n, rule, status),
            "value": value,
            "low": rule.low,
            "high": rule.high,
            "n": n,
            "min_n": rule.min_n,
        }
        if rule.stack_band is not None:
            leak["stack_band"] = list(rule.stack_band)
        if status in ("high", "low"):
            leak["advice"] = advice[(rule.key, status)]
            leak["filter"] = dict(rule.filters[status])
            leak["review_n"] = count(leak["filter"])
        out.append(leak)
    return out
