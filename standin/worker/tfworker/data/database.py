"""The demo analysis database: the played entries, the index of hero hands and the one
filter function every route counts with.

The set is read once (see codec.py) and only ever grows by imports (`add_batch`, or part of
it with `add_batch_entries`, and `add_part`);
each change swaps in a new immutable view, so a query always reads one consistent set.

The batch is what PokerCraft holds that the set does not yet: the demo collection's import
for the demo analysis set; for a set of collected hands only (a first installation, which
starts with no hands), every entry of the demo, so that the set holds exactly what its
collections took from it.
"""

from __future__ import annotations

import bisect
import dataclasses
import re
import threading
from dataclasses import dataclass
from datetime import date, timedelta
from typing import Callable, Iterable, Sequence

from .chart_pack import ChartPack, demo_pack
from .codec import SUMMARY_FIELDS, decode_hand, decode_summary, entry_hands, player_directory
from .generator import HeroHand, PlayedEntry, PlayedHand, entry_money, opponent_counts
from .ids import decimal_id
from .payouts import PayoutStore
from .plan import (
    BATCH_DAYS,
    BATCH_HANDS,
    HERO_ACCOUNTS,
    SEED,
    EntryPlan,
    batch_first_index,
    batch_plan,
    demo_plan,
)
from .player_notes import PlayerNoteStore
from .reviews import ReviewStore

DAY_PATTERN = re.compile(r"\d{4}-\d{2}-\d{2}")

# The shared filters of every scoped route, besides `hero`.
SHARED_FILTERS = (
    "date_from",
    "date_to",
    "name",
    "currency",
    "buyin_min",
    "buyin_max",
    "stack_min",
    "stack_max",
    "players_min",
    "players_max",
)


class BadParam(ValueError):
    """A filter or paging value that cannot be read; the text names the parameter."""


@dataclass(frozen=True)
class EntryInfo:
    """What the lists need of a tournament entry."""

    index: int
    account: int  # hero player id
    tournament_id: str
    source_id: str
    name: str
    name_lower: str
    currency: str
    buyin: float
    is_bounty: bool
    entry: int
    started: str
    rank: int
    players: int
    total_hands: int
    has_money: bool
    cost: float
    prize: float
    bounty: float
    day: str


@dataclass(frozen=True)
class View:
    """One consistent state of the set."""

    hands: tuple[HeroHand, ...]  # in time order
    days: tuple[str, ...]  # the day of each hand, for bisecting
    by_account: dict  # hero player id -> tuple of its hands in time order
    by_id: dict  # hand id -> HeroHand
    entries: dict  # EntryPlan.index -> EntryInfo
    stored: dict  # EntryPlan.index -> the stored entry (codec form)
    where: dict  # hand id -> hand number within its entry
    opponents: dict  # player id -> generator.opponent_counts row


def day_text(anchor: date, days_before: int) -> str:
    return (anchor - timedelta(days=days_before)).isoformat()


def _entry_info(plan: EntryPlan, stored: dict, day: str) -> EntryInfo:
    tpl = plan.tpl
    money = entry_money(plan, stored["kos"])
    first_time = stored["first"]
    return EntryInfo(
        index=plan.index,
        account=HERO_ACCOUNTS[plan.account].player_id,
        tournament_id=str(plan.tournament_id),
        source_id=f"S{plan.tournament_id}-{plan.entry}",
        name=tpl.name,
        name_lower=tpl.name.lower(),
        currency=tpl.currency,
        buyin=tpl.buyin,
        is_bounty=tpl.bounty,
        entry=plan.entry,
        started=f"{day} {first_time}",
        rank=plan.rank,
        players=plan.field,
        total_hands=stored["n"],
        has_money=plan.has_money,
        cost=money["cost"],
        prize=money["prize"],
        bounty=money["bounty"],
        day=day,
    )


def _read_part(part: dict, plans: dict, anchor: date, first_order: int):
    """HeroHands, hand places and entry records of one stored part (the main set or an import)."""
    entries = {int(k): v for k, v in part["entries"].items()}
    days = {i: day_text(anchor, plans[i].day) for i in entries}
    hands = []
    where = {}
    seen: dict[int, int] = {}
    entry_field = 1 + SUMMARY_FIELDS.index("entry")
    for n, row in enumerate(part["hands"]):
        index = row[entry_field]
        k = seen.get(index, 0)
        seen[index] = k + 1
        hand = decode_summary(row, first_order + n, days[index])
        hands.append(hand)
        where[hand.hand_id] = k
    infos = {i: _entry_info(plans[i], entries[i], days[i]) for i in entries}
    return hands, where, infos, entries


def _merge_counts(*parts: dict) -> dict[int, list[int]]:
    total: dict[int, list[int]] = {}
    for part in parts:
        for key, row in part.items():
            into = total.setdefault(int(key), [0] * len(row))
            for j, v in enumerate(row):
                into[j] += v
    return total


_EMPTY_PART: dict = {"entries": {}, "hands": [], "opponents": {}}


def _joined(*parts: dict) -> dict | None:
    """One stored part of the entries of all these; None when they hold none."""
    entries = {k: v for part in parts for k, v in part["entries"].items()}
    if not entries:
        return None
    counts = _merge_counts(*(part["opponents"] for part in parts))
    return {
        "entries": entries,
        "hands": [row for part in parts for row in part["hands"]],
        "opponents": {str(k): v for k, v in counts.items()},
    }


def _view(hands, where, infos, stored, opponents) -> View:
    hands = sorted(hands, key=lambda h: (h.played_at, h.order))
    by_account: dict[int, list[HeroHand]] = {a.player_id: [] for a in HERO_ACCOUNTS}
    for h in hands:
        by_account.setdefault(h.account, []).append(h)
    return View(
        hands=tuple(hands),
        days=tuple(h.day for h in hands),
        by_account={k: tuple(v) for k, v in by_account.items()},
        by_id={h.hand_id: h for h in hands},
        entries=infos,
        stored=stored,
        where=where,
        opponents=opponents,
    )


class Database:
    def __init__(
        self,
        data: dict,
        anchor: date,
        reviews: ReviewStore | None = None,
        seed: int = SEED,
        notes: PlayerNoteStore | None = None,
        chart_pack: bool = True,
        payouts: PayoutStore | None = None,
        collected_only: bool = False,
    ):
        """`data` is a stored set (codec.make_set / codec.read_set); `chart_pack`: whether the
        reference charts are installed; `payouts`: the results fetched since the set was made;
        `collected_only`: the set starts empty and every stored entry waits in the batch."""
        self.anchor = anchor
        self.seed = seed
        self.reviews = reviews or ReviewStore(None)
        self.notes = notes or PlayerNoteStore(None)
        self.payouts = payouts or PayoutStore(None)
        self.players = player_directory(seed)
        self.charts: ChartPack | None = demo_pack() if chart_pack else None
        self._plans = {p.index: p for p in demo_plan(seed)}
        self._plans.update(
            {
                p.index: p
                for p in batch_plan(BATCH_HANDS, BATCH_DAYS, batch_first_index(seed), seed + 1)
            }
        )
        # The stored set at start: the everyday entries and the final-table runs.
        finals = data.get("finals") or _EMPTY_PART
        if collected_only:
            self.view = _view([], {}, {}, {}, {})
            self._batch = _joined(data["main"], finals, data.get("batch") or _EMPTY_PART)
        else:
            hands, where, infos, stored = _read_part(data["main"], self._plans, anchor, 0)
            more = _read_part(finals, self._plans, anchor, len(hands))
            self.view = _view(
                hands + more[0],
                {**where, **more[1]},
                self._with_fetched_payouts({**infos, **more[2]}),
                {**stored, **more[3]},
                _merge_counts(data["main"]["opponents"], finals["opponents"]),
            )
            self._batch = data.get("batch")
        self._lock = threading.Lock()
        self._growth_listeners: list[Callable[[], object]] = []
        self._rows: dict[int, list] = {}  # entry index -> its hands, read on first use

    def plan_of(self, entry_index: int) -> EntryPlan:
        return self._plans[entry_index]

    # -- growing --
    def on_growth(self, listener: Callable[[], object]) -> None:
        """Calls `listener` (with no argument, outside the database's lock) after each import
        that added hands, so work kept per state of the set can start on the new state."""
        self._growth_listeners.append(listener)

    def _grown(self, hands: list[HeroHand]) -> tuple[int, int]:
        """(hands added, of them with every name known), once the listeners know of them."""
        if hands:
            for listener in list(self._growth_listeners):
                listener()
        return len(hands), sum(1 for h in hands if h.named)

    def add_batch(self) -> tuple[int, int]:
        """Adds the demo collection's hands as one import (once); answers (hands added, of them
        with every name known)."""
        with self._lock:
            if self._batch is None:
                return 0, 0
            hands = self._merge(self._batch)
            self._batch = None
        return self._grown(hands)

    def batch_entries(self) -> frozenset[int]:
        """The entries of the batch that are not added yet."""
        with self._lock:
            return (
                frozenset(int(k) for k in self._batch["entries"])
                if self._batch is not None
                else frozenset()
            )

    def add_batch_entries(self, entry_indexes: Iterable[int]) -> tuple[int, int]:
        """Adds the hands of these entries of the demo collection's import (those not added yet);
        the rest of it stays for a later `add_batch`. Answers (hands added, of them with every
        name known)."""
        with self._lock:
            if self._batch is None:
                return 0, 0
            wanted = {str(i) for i in entry_indexes} & set(self._batch["entries"])
            if not wanted:
                return 0, 0
            if wanted == set(self._batch["entries"]):
                # All that is left: the stored part as it is, just as `add_batch` adds it.
                hands = self._merge(self._batch)
                self._batch = None
            else:
                part, rest = self._split_batch(wanted)
                hands = self._merge(part)
                self._batch = rest if rest["entries"] else None
        return self._grown(hands)

    def _split_batch(self, wanted: set[str]) -> tuple[dict, dict]:
        """The import's entries in `wanted` and the others, each a stored part with its own
        opponent counts."""
        batch = self._batch
        assert batch is not None  # only while an import waits in the batch
        entry_field = 1 + SUMMARY_FIELDS.index("entry")
        entries = {k: v for k, v in batch["entries"].items() if k in wanted}
        played = [
            PlayedEntry(
                self._plans[int(k)],
                hands=[
                    decode_hand(row, day_text(self.anchor, self._plans[int(k)].day), self.players)
                    for row in entry_hands(stored)
                ],
            )
            for k, stored in entries.items()
        ]
        counts = opponent_counts(played)
        part = {
            "entries": entries,
            "hands": [row for row in batch["hands"] if str(row[entry_field]) in wanted],
            "opponents": {str(k): v for k, v in counts.items()},
        }
        rest_counts = {}
        for key, row in batch["opponents"].items():
            taken = counts.get(int(key), [0] * len(row))
            left = [a - b for a, b in zip(row, taken)]
            if any(left):
                rest_counts[key] = left
        rest = {
            "entries": {k: v for k, v in batch["entries"].items() if k not in wanted},
            "hands": [row for row in batch["hands"] if str(row[entry_field]) not in wanted],
            "opponents": rest_counts,
        }
        return part, rest

    def add_part(self, plans: Iterable[EntryPlan], part: dict) -> tuple[int, int]:
        """Adds one import of other entries (a stored part, codec form, of these plans); answers
        (hands added, of them with every name known)."""
        with self._lock:
            self._plans.update({p.index: p for p in plans})
            hands = self._merge(part)
        return self._grown(hands)

    def _merge(self, part: dict) -> list[HeroHand]:
        old = self.view
        hands, where, infos, stored = _read_part(part, self._plans, self.anchor, len(old.hands))
        self.view = _view(
            list(old.hands) + hands,
            {**old.where, **where},
            {**old.entries, **self._with_fetched_payouts(infos)},
            {**old.stored, **stored},
            _merge_counts(old.opponents, part["opponents"]),
        )
        return hands

    def _with_fetched_payouts(self, infos: dict) -> dict:
        """The entries, those whose results were fetched before marked as having them."""
        return {
            i: dataclasses.replace(e, has_money=True)
            if not e.has_money and e.source_id in self.payouts
            else e
            for i, e in infos.items()
        }

    # -- tournament results --
    def entries_of(self, player_id: int, first_day: str, last_day: str) -> list[EntryInfo]:
        """The hero account's entries played from `first_day` to `last_day`, in time order."""
        own = [
            e
            for e in self.view.entries.values()
            if e.account == player_id and first_day <= e.day <= last_day
        ]
        return sorted(own, key=lambda e: (e.started, e.index))

    def save_payouts(self, entry_indexes: Iterable[int]) -> int:
        """Records the results (buy-in, prize, bounties) of these entries as fetched, in the
        payout store too; answers how many of them had none before."""
        with self._lock:
            old = self.view
            missing = [
                i for i in entry_indexes if i in old.entries and not old.entries[i].has_money
            ]
            if missing:
                self.payouts.add(old.entries[i].source_id for i in missing)
                entries = dict(old.entries)
                for i in missing:
                    entries[i] = dataclasses.replace(entries[i], has_money=True)
                self.view = dataclasses.replace(old, entries=entries)
        return len(missing)

    # -- reading --
    def hero_accounts(self) -> list[dict]:
        return [
            {"id": str(a.player_id), "nickname": a.nickname, "brand": a.brand}
            for a in HERO_ACCOUNTS
        ]

    def account_counts(self, player_id: int) -> tuple[int, int]:
        own = self.view.by_account.get(player_id, ())
        return len(own), sum(1 for h in own if h.named)

    def select(self, params: dict, view: View | None = None) -> list[HeroHand]:
        """The hero hands that pass every filter in `params`, in time order."""
        return select(view or self.view, params, self.reviews, self.charts)

    def count_passing(self, hands: list[HeroHand], params: dict, view: View | None = None) -> int:
        """How many of `hands` pass the hands list's own filters in `params` (the entry,
        stack, situation, flag ... filters; not the account and days, which chose `hands`)."""
        test = hand_test(view or self.view, params, self.reviews, self.charts)
        return len(hands) if test is None else sum(1 for h in hands if test(h))

    def played_hand(self, hand: HeroHand, view: View | None = None) -> PlayedHand:
        view = view or self.view
        info = view.entries[hand.entry]
        rows = self._rows.get(hand.entry)
        if rows is None:
            rows = self._rows[hand.entry] = entry_hands(view.stored[hand.entry])
        return decode_hand(rows[view.where[hand.hand_id]], info.day, self.players)


# -- the one filter function --

# The situation filter's value for "any situation in which the hero made a preflop decision".
ANY_SITUATION = "all"


def _text(params: dict, key: str) -> str:
    value = params.get(key)
    if value is None or isinstance(value, (dict, list)):
        return ""
    if isinstance(value, bool):
        return "1" if value else "0"
    return str(value).strip()


def _number(params: dict, key: str) -> float | None:
    text = _text(params, key)
    if not text:
        return None
    try:
        value = float(text)
    except ValueError:
        raise BadParam(key) from None
    if value != value or value in (float("inf"), float("-inf")):
        raise BadParam(key)
    return value


def _day(params: dict, key: str) -> str | None:
    text = _text(params, key)
    if not text:
        return None
    if not DAY_PATTERN.fullmatch(text):
        raise BadParam(key)
    try:
        date.fromisoformat(text)
    except ValueError:
        raise BadParam(key) from None
    return text


def _codes(params: dict, key: str) -> set[str]:
    return {part.strip() for part in _text(params, key).split(",") if part.strip()}


def _cards_test(text: str) -> Callable[[HeroHand], bool]:
    compact = text.replace(" ", "")
    if len(compact) == 4:
        wanted = {
            compact[:2].upper()[0] + compact[1].lower(),
            compact[2].upper() + compact[3].lower(),
        }
        return lambda h: set(h.cards.split()) == wanted
    upper = compact[:2].upper() + compact[2:].lower()
    if len(upper) == 2:
        if upper[0] == upper[1]:
            return lambda h: h.cls == upper
        swapped = upper[1] + upper[0]
        return lambda h: h.cls[:2] in (upper, swapped)
    swapped = upper[1] + upper[0] + upper[2:]
    return lambda h: h.cls in (upper, swapped)


def select(
    view: View, params: dict, reviews: ReviewStore, charts: ChartPack | None = None
) -> list[HeroHand]:
    hero = _text(params, "hero") or _text(params, "account")
    if hero:
        account = decimal_id(hero)
        if account is None:
            raise BadParam("hero")
        hands: Sequence[HeroHand] = view.by_account.get(account, ())
        if _text(params, "account") and _text(params, "hero") and _text(params, "account") != hero:
            return []
        days = (
            tuple(h.day for h in hands)
            if (_text(params, "date_from") or _text(params, "date_to"))
            else ()
        )
    else:
        hands = view.hands
        days = view.days
    date_from, date_to = _day(params, "date_from"), _day(params, "date_to")
    if date_from or date_to:
        lo = bisect.bisect_left(days, date_from) if date_from else 0
        hi = bisect.bisect_right(days, date_to) if date_to else len(days)
        hands = hands[lo:hi]
    test = hand_test(view, params, reviews, charts)
    return list(hands) if test is None else [h for h in hands if test(h)]


def hand_test(
    view: View, params: dict, reviews: ReviewStore, charts: ChartPack | None = None
) -> Callable[[HeroHand], bool] | None:
    """The test a hand must pass for the filters of `params` other than the account and the
    days; None when there is none."""
    tests: list[Callable[[HeroHand], bool]] = []

    # Filters on the entry: checked once per entry.
    name = _text(params, "name").lower()
    name_exact = _text(params, "name_exact")
    currency = _text(params, "currency").upper()
    buyin_min, buyin_max = _number(params, "buyin_min"), _number(params, "buyin_max")
    tournament, source = _text(params, "tournament"), _text(params, "source")
    if (
        name
        or name_exact
        or currency
        or buyin_min is not None
        or buyin_max is not None
        or tournament
        or source
    ):
        ok = {
            i
            for i, e in view.entries.items()
            if (not name or name in e.name_lower)
            and (not name_exact or e.name == name_exact)
            and (not currency or e.currency == currency)
            and (buyin_min is None or e.buyin >= buyin_min)
            and (buyin_max is None or e.buyin <= buyin_max)
            and (not tournament or e.tournament_id == tournament)
            and (not source or e.source_id == source)
        }
        tests.append(lambda h: h.entry in ok)

    stack_min, stack_max = _number(params, "stack_min"), _number(params, "stack_max")
    if stack_min is not None:
        deep: float = stack_min
        tests.append(lambda h: h.eff_stack_bb >= deep)
    if stack_max is not None:
        shallow: float = stack_max
        tests.append(lambda h: h.eff_stack_bb < shallow)
    players_min, players_max = _number(params, "players_min"), _number(params, "players_max")
    if players_min is not None:
        fewest: float = players_min
        tests.append(lambda h: h.players >= fewest)
    if players_max is not None:
        most: float = players_max
        tests.append(lambda h: h.players <= most)

    # The hands list's own filters.
    pos = _codes(params, "pos") | _codes(params, "position")
    if pos:
        tests.append(lambda h: h.position in pos)
    vs_pos = _codes(params, "vs_pos")
    if vs_pos:
        tests.append(lambda h: h.pf_vs_pos in vs_pos)
    cards = _text(params, "cards")
    if cards:
        if not re.fullmatch(
            r"[2-9TJQKAtjqka][2-9TJQKAtjqka][so]?|([2-9TJQKAtjqka][cdhs] ?){2}", cards
        ):
            raise BadParam("cards")
        tests.append(_cards_test(cards))
    sit = _text(params, "sit") or _text(params, "pf_sit")
    if sit == ANY_SITUATION:
        # Every hand with a first preflop decision, whatever its situation: the big blind's
        # walks, where the hero never acted, are left out.
        tests.append(lambda h: h.pf_sit is not None)
    elif sit:
        tests.append(lambda h: h.pf_sit == sit)
    first = _text(params, "first")
    if first:
        tests.append(lambda h: h.first == first)
    hact = _text(params, "hact")
    if hact:
        tests.append(lambda h: h.hact == hact)
    flags = _codes(params, "flags")
    if flags:
        tests.append(lambda h: flags <= h.flags)
    allin = _text(params, "allin")
    if allin:
        want = allin not in ("0", "false")
        tests.append(lambda h: (h.equity is not None) == want)
    result = _text(params, "result")
    if result:
        if result not in ("won", "lost", "even"):
            raise BadParam("result")
        if result == "won":
            tests.append(lambda h: h.net_bb > 0)
        elif result == "lost":
            tests.append(lambda h: h.net_bb < 0)
        else:
            tests.append(lambda h: h.net_bb == 0)
    pot_min = _number(params, "pot_min")
    if pot_min is not None:
        least_pot: float = pot_min
        tests.append(lambda h: h.pot_bb >= least_pot)
    line = _text(params, "line")
    if line:
        tests.append(lambda h: h.line == line)
    vs_player = _text(params, "vs_player")
    if vs_player:
        wanted = decimal_id(vs_player)
        if wanted is None:
            raise BadParam("vs_player")
        wanted_player = wanted
        tests.append(lambda h: wanted_player in h.opponents)
    q = _text(params, "q").lower()
    if q:
        tests.append(lambda h: q in h.hand_id.lower())
    chart = _text(params, "chart")
    if chart:
        if charts is None:
            # No reference charts are installed: no decision belongs to a chart.
            tests.append(lambda h: False)
        else:
            pack = charts
            tests.append(lambda h: pack.chart_of(h) == chart)
    tag = _text(params, "tag")
    if tag:
        tests.append(lambda h: tag in (reviews.get(h.hand_id) or {}).get("tags", ()))
    reviewed = _text(params, "reviewed")
    if reviewed:
        want_reviewed = reviewed not in ("0", "false")
        tests.append(lambda h: (reviews.get(h.hand_id) is not None) == want_reviewed)

    if not tests:
        return None
    if len(tests) == 1:
        return tests[0]
    return lambda h: all(t(h) for t in tests)
