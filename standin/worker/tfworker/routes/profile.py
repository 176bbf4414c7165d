"""The automatic profile of an opponent: each statistic against the pool with its confidence,
the exploits it suggests, the hands he showed by how he played them and a note proposal.

Labels, explanations and advice are worker texts, in the language the page asks for ("vi",
else English). Confidence is given in the worker's words: "rõ" (clear) or "tạm" (tentative).
"""

from __future__ import annotations

import math
from dataclasses import dataclass

from ..data.opponents import Opponent
from ..data.decision_index import PoolTotals

PROFILE_MIN_HANDS = 50
CLEAR, TENTATIVE = "rõ", "tạm"
Z_CLEAR = 2.58


@dataclass(frozen=True)
class RowRule:
    key: str
    section: str
    label: dict  # language -> label
    count: str  # flag counted
    base: str | None  # flag of the chances; None = every hand
    min_n: int
    gap: float  # smallest difference from the pool (points) that stands out
    filter: str


ROWS = (
    RowRule("vpip", "Preflop", {"en": "VPIP", "vi": "VPIP"}, "vpip", None, 30, 6, "vpip"),
    RowRule("pfr", "Preflop", {"en": "PFR", "vi": "PFR"}, "pfr", None, 30, 5, "pfr"),
    RowRule(
        "three_bet",
        "Preflop",
        {"en": "3-bet", "vi": "3-bet"},
        "three_bet",
        "three_bet_opp",
        20,
        3,
        "three_bet",
    ),
    RowRule(
        "fold_to_3bet",
        "Preflop",
        {"en": "Fold vs 3-bet", "vi": "Bỏ bài trước 3-bet"},
        "fold_to_3bet",
        "fold_to_3bet_opp",
        10,
        12,
        "fold_to_3bet_opp",
    ),
    RowRule(
        "rfi", "Preflop", {"en": "Open raise", "vi": "Mở raise"}, "rfi", "rfi_opp", 15, 6, "rfi_opp"
    ),
    RowRule(
        "steal",
        "Preflop",
        {"en": "Steal", "vi": "Cướp blind"},
        "steal",
        "steal_opp",
        10,
        10,
        "steal_opp",
    ),
    RowRule(
        "bb_fold_vs_steal",
        "Preflop",
        {"en": "BB fold vs steal", "vi": "BB bỏ bài trước steal"},
        "bb_fold_vs_steal",
        "bb_vs_steal_opp",
        10,
        12,
        "bb_vs_steal_opp",
    ),
    RowRule(
        "cbet",
        "Postflop",
        {"en": "C-bet flop", "vi": "C-bet flop"},
        "cbet",
        "cbet_opp",
        10,
        12,
        "cbet_opp",
    ),
    RowRule(
        "fold_to_cbet",
        "Postflop",
        {"en": "Fold vs c-bet", "vi": "Bỏ bài trước c-bet"},
        "fold_to_cbet",
        "fold_to_cbet_opp",
        10,
        12,
        "fold_to_cbet_opp",
    ),
    RowRule(
        "wtsd", "Showdown", {"en": "WTSD", "vi": "WTSD"}, "showdown", "saw_flop", 15, 8, "showdown"
    ),
    RowRule(
        "wsd",
        "Showdown",
        {"en": "Won at showdown", "vi": "Thắng khi lật bài"},
        "won_showdown",
        "showdown",
        10,
        10,
        "showdown",
    ),
)
AF_MIN = 15

# (row, level) -> language -> (what it says, what to do against it)
TEXTS = {
    ("vpip", "high"): {
        "en": (
            "Plays far too many hands.",
            "Isolate his limps and value-bet thinner; bluff him less.",
        ),
        "vi": (
            "Chơi quá nhiều tay.",
            "Cô lập khi anh ta limp và value bet mỏng hơn; ít bluff anh ta.",
        ),
    },
    ("vpip", "low"): {
        "en": ("Plays very few hands.", "Steal more when he is in the blinds; respect his raises."),
        "vi": (
            "Chơi rất ít tay.",
            "Cướp blind nhiều hơn khi anh ta ở blind; tôn trọng các lần raise của anh ta.",
        ),
    },
    ("pfr", "high"): {
        "en": (
            "Raises preflop very often.",
            "3-bet him wider for value and call his opens in position.",
        ),
        "vi": (
            "Raise trước flop rất thường xuyên.",
            "3-bet rộng hơn để lấy giá trị và call các lần mở của anh ta khi có vị trí.",
        ),
    },
    ("pfr", "low"): {
        "en": (
            "Rarely raises preflop: calls or limps instead.",
            "Raise his limps; his raises show strong hands.",
        ),
        "vi": (
            "Hiếm khi raise trước flop: thường call hoặc limp.",
            "Raise khi anh ta limp; khi anh ta raise là tay mạnh.",
        ),
    },
    ("three_bet", "high"): {
        "en": ("3-bets often.", "Open tighter before him and 4-bet your strong hands."),
        "vi": ("3-bet thường xuyên.", "Mở chặt hơn trước anh ta và 4-bet các tay mạnh."),
    },
    ("three_bet", "low"): {
        "en": (
            "Almost never 3-bets.",
            "Open wider in front of him; fold to his 3-bets without a strong hand.",
        ),
        "vi": (
            "Hầu như không 3-bet.",
            "Mở rộng hơn trước anh ta; bỏ bài trước 3-bet của anh ta nếu không có tay mạnh.",
        ),
    },
    ("fold_to_3bet", "high"): {
        "en": ("Folds to 3-bets too often.", "3-bet him light, especially in position."),
        "vi": ("Bỏ bài trước 3-bet quá thường xuyên.", "3-bet nhẹ anh ta, nhất là khi có vị trí."),
    },
    ("fold_to_3bet", "low"): {
        "en": ("Rarely folds to a 3-bet.", "3-bet him for value only, with a tighter range."),
        "vi": (
            "Hiếm khi bỏ bài trước 3-bet.",
            "Chỉ 3-bet anh ta để lấy giá trị, với dải tay chặt hơn.",
        ),
    },
    ("rfi", "high"): {
        "en": ("Opens very wide when folded to.", "Defend and 3-bet wider against his opens."),
        "vi": (
            "Mở rất rộng khi mọi người bỏ bài.",
            "Phòng thủ và 3-bet rộng hơn trước các lần mở của anh ta.",
        ),
    },
    ("rfi", "low"): {
        "en": (
            "Opens few hands when folded to.",
            "Give his opens credit; steal when he folds around.",
        ),
        "vi": (
            "Mở ít tay khi mọi người bỏ bài.",
            "Tin các lần mở của anh ta; cướp blind khi anh ta bỏ qua.",
        ),
    },
    ("steal", "high"): {
        "en": ("Steals the blinds often.", "Re-steal from the blinds with a wider range."),
        "vi": ("Thường xuyên cướp blind.", "Cướp lại từ blind với dải tay rộng hơn."),
    },
    ("steal", "low"): {
        "en": ("Seldom steals from late position.", "His late opens are strong: defend tighter."),
        "vi": (
            "Ít khi cướp blind từ vị trí cuối.",
            "Các lần mở muộn của anh ta là tay mạnh: phòng thủ chặt hơn.",
        ),
    },
    ("bb_fold_vs_steal", "high"): {
        "en": (
            "Gives up his big blind to steals.",
            "Steal his big blind with any two playable cards.",
        ),
        "vi": (
            "Bỏ big blind trước các lần steal.",
            "Cướp big blind của anh ta với mọi tay chơi được.",
        ),
    },
    ("bb_fold_vs_steal", "low"): {
        "en": ("Defends his big blind stubbornly.", "Steal less from him; value-raise wider."),
        "vi": (
            "Bảo vệ big blind rất lì.",
            "Ít cướp blind của anh ta hơn; raise lấy giá trị rộng hơn.",
        ),
    },
    ("cbet", "high"): {
        "en": ("C-bets almost every flop.", "Float and raise his c-bets more often."),
        "vi": ("C-bet gần như mọi flop.", "Float và raise các lần c-bet của anh ta thường hơn."),
    },
    ("cbet", "low"): {
        "en": (
            "Often checks the flop after raising.",
            "Bet when he checks; his c-bets are strong.",
        ),
        "vi": (
            "Thường check flop sau khi raise.",
            "Bet khi anh ta check; c-bet của anh ta là tay mạnh.",
        ),
    },
    ("fold_to_cbet", "high"): {
        "en": ("Folds to c-bets too often.", "C-bet him with your whole range on dry boards."),
        "vi": (
            "Bỏ bài trước c-bet quá thường xuyên.",
            "C-bet anh ta với toàn bộ dải tay trên board khô.",
        ),
    },
    ("fold_to_cbet", "low"): {
        "en": ("Rarely folds to a c-bet.", "C-bet him for value; give up air."),
        "vi": (
            "Hiếm khi bỏ bài trước c-bet.",
            "C-bet anh ta để lấy giá trị; bỏ các tay không có gì.",
        ),
    },
    ("wtsd", "high"): {
        "en": ("Goes to showdown a lot.", "Value-bet three streets; don't bluff him."),
        "vi": ("Thường đi đến showdown.", "Value bet ba vòng; đừng bluff anh ta."),
    },
    ("wtsd", "low"): {
        "en": ("Gives up before showdown.", "Keep betting after the flop: he folds later streets."),
        "vi": ("Bỏ cuộc trước showdown.", "Tiếp tục bet sau flop: anh ta bỏ bài ở các vòng sau."),
    },
    ("wsd", "high"): {
        "en": ("Wins most showdowns he reaches.", "His river calls and raises are strong."),
        "vi": (
            "Thắng phần lớn các lần lật bài.",
            "Các lần call và raise ở river của anh ta là tay mạnh.",
        ),
    },
    ("wsd", "low"): {
        "en": ("Loses many showdowns.", "He calls down with weak hands: value-bet wider."),
        "vi": ("Thua nhiều lần lật bài.", "Anh ta call với tay yếu: value bet rộng hơn."),
    },
    ("af", "high"): {
        "en": ("Very aggressive after the flop.", "Call down lighter and let him bluff."),
        "vi": ("Rất hung hăng sau flop.", "Call nhẹ tay hơn và để anh ta bluff."),
    },
    ("af", "low"): {
        "en": ("Passive after the flop.", "His bets and raises mean strength; bet for value."),
        "vi": ("Thụ động sau flop.", "Khi anh ta bet hay raise là tay mạnh; bet để lấy giá trị."),
    },
}
RANGE_GROUPS = (
    ("raise_first", {"en": "Raised first in", "vi": "Raise mở đầu"}),
    ("reraise", {"en": "Re-raised", "vi": "Raise lại"}),
    ("limp", {"en": "Limped", "vi": "Limp"}),
    ("call", {"en": "Called a raise", "vi": "Call một lần raise"}),
    ("check", {"en": "Checked the big blind", "vi": "Check ở big blind"}),
)
TYPE_NAMES = {
    "en": {
        "fish": "Fish",
        "maniac": "Maniac",
        "lag": "LAG",
        "tag": "TAG",
        "nit": "Nit",
        "passive": "Passive",
        "unknown": "Few hands",
    },
    "vi": {
        "fish": "Cá",
        "maniac": "Maniac",
        "lag": "LAG",
        "tag": "TAG",
        "nit": "Nit",
        "passive": "Thụ động",
        "unknown": "Ít tay",
    },
}
WORDS = {
    "en": {"pool": "pool", "hands": "hands", "note": "Auto profile"},
    "vi": {"pool": "pool", "hands": "tay", "note": "Hồ sơ tự động"},
}
DECIMAL_MARK = {"en": ".", "vi": ","}
# The members of a row an exploit rests on: the page writes them in its own language.
FIGURES = ("label", "value", "unit", "pool", "n")


def _rate(flags, count: str, base: str | None, hands: int) -> tuple[float | None, int]:
    n = hands if base is None else flags[base]
    return (100 * flags[count] / n if n else None), n


def _level(
    value: float | None, pool: float | None, n: int, min_n: int, gap: float
) -> tuple[str, str | None]:
    """(level, confidence) of a value against the pool."""
    if value is None or pool is None or n < min_n or abs(value - pool) < gap:
        return "normal", None
    p = min(max(pool / 100, 0.01), 0.99)
    z = abs(value - pool) / 100 / math.sqrt(p * (1 - p) / n)
    return ("high" if value > pool else "low"), (CLEAR if z >= Z_CLEAR else TENTATIVE)


def _range_group(seat) -> str | None:
    first = seat.line.split("-", 1)[0][:1] if seat.line else ""
    opened = seat.pf_sit in ("unopened", "limped")
    if first == "R":
        return "raise_first" if opened else "reraise"
    if first == "C":
        return "limp" if opened else "call"
    if first == "X":
        return "check"
    return None


def profile_answer(o: Opponent, pool: PoolTotals, hand_ids: dict[int, str], lang: str) -> dict:
    sections: dict[str, list] = {"Preflop": [], "Postflop": [], "Showdown": []}
    exploits = []
    for rule in ROWS:
        value, n = _rate(o.flags, rule.count, rule.base, o.hands)
        pool_value, _ = _rate(pool.flags, rule.count, rule.base, pool.seats)
        level, conf = _level(value, pool_value, n, rule.min_n, rule.gap)
        row = _row(
            rule.key, rule.label[lang], value, None, pool_value, n, level, conf, lang, rule.filter
        )
        _judged(
            row,
            rule.min_n,
            value is not None and pool_value is not None and abs(value - pool_value) < rule.gap,
        )
        sections[rule.section].append(row)
        if level != "normal":
            exploits.append(_exploit(rule.key, level, conf, row, lang))
    af = o.postflop_aggressive / o.postflop_calls if o.postflop_calls else None
    pool_af = pool.postflop_aggressive / pool.postflop_calls if pool.postflop_calls else None
    af_n = o.flags["saw_flop"]
    af_level, af_conf = "normal", None
    if (
        af is not None
        and pool_af is not None
        and af_n >= AF_MIN
        and abs(af - pool_af) >= 0.35 * pool_af
    ):
        af_level = "high" if af > pool_af else "low"
        af_conf = CLEAR if af_n >= 2 * AF_MIN else TENTATIVE
    row = _row("af", "AF", af, "x", pool_af, af_n, af_level, af_conf, lang, "saw_flop")
    _judged(
        row, AF_MIN, af is not None and pool_af is not None and abs(af - pool_af) < 0.35 * pool_af
    )
    sections["Postflop"].append(row)
    if af_level != "normal":
        exploits.append(_exploit("af", af_level, af_conf, row, lang))
    bb100 = 100 * o.net_bb / o.hands if o.hands else None
    pool_bb100 = 100 * pool.net_bb / pool.seats if pool.seats else None
    row = _row("bb100", "bb/100", bb100, "bb/100", pool_bb100, o.hands, "normal", None, lang, "")
    row["near"] = False  # results swing too much to be read against the pool
    sections["Showdown"].append(row)
    exploits.sort(key=lambda e: e["conf"] != CLEAR)
    ranges = _ranges(o, hand_ids, lang)
    full = o.hands >= PROFILE_MIN_HANDS
    answer = {
        "sections": sections,
        "full": full,
        "hands": o.hands,
        "min_hands": PROFILE_MIN_HANDS,
        "exploits": exploits,
        "ranges": ranges,
    }
    if o.hands >= PROFILE_MIN_HANDS // 2:
        answer["notes_text"] = _note_text(o, sections, exploits, lang)
    return answer


def _row(key, label, value, unit, pool, n, level, conf, lang, flags) -> dict:
    row = {
        "key": key,
        "label": label,
        "value": None if value is None else round(value, 1 if unit != "x" else 2),
        "n": n,
        "level": level,
        "conf": conf,
        "text": TEXTS[(key, level)][lang][0] if level != "normal" else None,
        "filter": {"flags": flags},
    }
    if unit is not None:
        row["unit"] = unit
    if pool is not None:
        row["pool"] = round(pool, 1 if unit != "x" else 2)
    return row


def _judged(row: dict, min_n: int, close: bool) -> None:
    """The row's sample needed (`min_n`) and whether, judged on enough hands, it is close to
    the pool (`near`). Rows left without them (bb/100) are not judged against the pool."""
    row["min_n"] = min_n
    row["near"] = row["n"] >= min_n and close


def _decimal(value: float | None, lang: str) -> str:
    """A rounded figure in a worker text, with the language's decimal mark."""
    return "—" if value is None else f"{value:g}".replace(".", DECIMAL_MARK[lang])


def _exploit(key: str, level: str, conf: str | None, row: dict, lang: str) -> dict:
    unit = "%" if "unit" not in row else " " + row["unit"]
    why = (
        f"{row['label']} {_decimal(row['value'], lang)}{unit} · "
        f"{WORDS[lang]['pool']} {_decimal(row.get('pool'), lang)}{unit} · n {row['n']}"
    )
    return {
        "text": TEXTS[(key, level)][lang][1],
        "conf": conf or TENTATIVE,
        "why": why,
        "figures": {name: row[name] for name in FIGURES if name in row},
    }


def _ranges(o: Opponent, hand_ids: dict[int, str], lang: str) -> list[dict]:
    groups: dict[str, list] = {}
    for s in o.seats:
        if not s.cls:
            continue
        key = _range_group(s)
        if key is not None:
            groups.setdefault(key, []).append(s)
    out = []
    for key, label in RANGE_GROUPS:
        seats = groups.get(key)
        if not seats:
            continue
        out.append(
            {
                "label": label[lang],
                "n": len(seats),
                "items": [
                    {
                        "cls": s.cls,
                        "pos": s.position,
                        "stack": s.eff_stack_bb,
                        "hand_id": hand_ids[s.hand],
                    }
                    for s in seats
                ],
            }
        )
    return out


def _note_text(o: Opponent, sections: dict, exploits: list, lang: str) -> str:
    values = {row["key"]: row["value"] for rows in sections.values() for row in rows}

    def show(key: str) -> str:
        return _decimal(values.get(key), lang)

    head = (
        f"{WORDS[lang]['note']} · {TYPE_NAMES[lang][o.type]} · {o.hands} {WORDS[lang]['hands']} · "
        f"VPIP {show('vpip')} / PFR {show('pfr')} / 3-bet {show('three_bet')} · "
        f"AF {show('af')} · WTSD {show('wtsd')}"
    )
    lines = [head] + [f"- {e['text']}" for e in exploits[:4]]
    return "\n".join(lines)
