"""The plan of the demo database: which tournaments each hero account played, when, for how
many hands and where it finished. Cheap to make (no hand is played here), so the worker's
start-up state can count the hands before the hands themselves exist.

Days are offsets before the anchor day (the day the worker starts); the plan itself never
depends on the anchor, so the same seed always gives the same tournaments, hands and ids.
"""

from __future__ import annotations

import random
from dataclasses import dataclass
from functools import lru_cache

DATA_VERSION = 4
SEED = 0x5EED_2026
HISTORY_DAYS = 120  # hands are played on the days anchor-HISTORY_DAYS ... anchor-1
# What the demo collection brings in: hands of the first account in the last days.
BATCH_HANDS = 1168
BATCH_DAYS = 7


@dataclass(frozen=True)
class HeroAccount:
    player_id: int
    account_id: str
    nickname: str
    brand: str
    hands_target: int
    pool_size: int
    first_opponent_id: int


HERO_ACCOUNTS = (
    HeroAccount(1, "natural8-lotuspond", "LotusPond", "NATURAL8", 7400, 1800, 1000),
    HeroAccount(2, "ggpoker-mekongtide", "MekongTide", "GGPOKER", 4600, 1400, 5000),
)


@dataclass(frozen=True)
class Template:
    name: str
    buyin: float  # as listed, in `currency`
    currency: str
    bounty: bool
    max_seats: int
    field: tuple[int, int]
    start_stack: int
    hands_per_level: int
    max_hands: int


TEMPLATES = (
    Template("Bounty Hunters $5.40", 5.40, "USD", True, 8, (300, 1400), 10000, 14, 260),
    Template("Daily Main Event $25", 25.0, "USD", False, 8, (400, 1600), 20000, 20, 340),
    Template("Zodiac Ox Bounty $10.80", 10.80, "USD", True, 8, (200, 900), 10000, 16, 280),
    Template("Speed Racer $3.30", 3.30, "USD", False, 6, (150, 700), 10000, 9, 170),
    Template("Nine Dragons $2.20", 2.20, "USD", False, 9, (500, 2200), 10000, 15, 260),
    Template("Night Owl Deepstack $15", 15.0, "USD", False, 8, (120, 600), 30000, 22, 320),
    Template("Sunday Special €50", 50.0, "EUR", False, 8, (200, 900), 25000, 20, 340),
    Template("Euro Bounty Turbo €10", 10.0, "EUR", True, 7, (100, 500), 10000, 12, 220),
    Template("Heads-Up Duel $10", 10.0, "USD", False, 2, (2, 2), 5000, 10, 90),
    Template("Micro Millions $1.10", 1.10, "USD", True, 8, (800, 3000), 10000, 14, 280),
)
# Enough entries fall in the two busiest buy-in bands (under $10 and $10-$25) for each to
# have a meaningful sample.
TEMPLATE_WEIGHTS = (14, 10, 18, 12, 10, 14, 4, 6, 10, 9)

# Dollars per unit are not used: rates are units per dollar, as the page divides by them.
USD_RATES = {"USD": 1.0, "EUR": 0.92}
CURRENCIES = ("USD", "EUR")

# Blind levels: big blinds; the small blind is half, the ante one eighth (rounded to 5).
BIG_BLINDS = (
    100,
    150,
    200,
    250,
    300,
    400,
    500,
    600,
    800,
    1000,
    1200,
    1500,
    2000,
    2500,
    3000,
    4000,
    5000,
    6000,
    8000,
    10000,
    12000,
    15000,
    20000,
    25000,
    30000,
    40000,
    50000,
    60000,
    80000,
    100000,
)


def blinds(level: int) -> tuple[int, int, int]:
    """(small blind, big blind, ante) of a level counted from 1."""
    bb = BIG_BLINDS[min(level, len(BIG_BLINDS)) - 1]
    return bb // 2, bb, max(5, round(bb / 8 / 5) * 5)


def paid_places(field: int) -> int:
    return 1 if field <= 2 else max(3, field * 15 // 100)


def payouts(field: int, buyin: float) -> list[float]:
    """The prize of each paid place, first place first: a pool of 90% of the buy-ins (the
    rest is the fee) shared on a falling curve."""
    paid = paid_places(field)
    pool = field * buyin * 0.9
    weights = [1.0 / (r**0.9) for r in range(1, paid + 1)]
    total = sum(weights)
    return [round(pool * w / total, 2) for w in weights]


def payout(field: int, rank: int, buyin: float) -> float:
    """The prize of a finish; 0 out of the money."""
    places = payouts(field, buyin)
    return places[rank - 1] if rank <= len(places) else 0.0


@dataclass(frozen=True)
class EntryPlan:
    index: int  # place among all entries of the set
    account: int  # index into HERO_ACCOUNTS
    template: int  # index into TEMPLATES
    tournament_id: int
    entry: int  # 1 for the first entry, 2 and up for re-entries
    day: int  # days before the anchor day
    minute: int  # minute of that day (UTC) of the first hand
    field: int
    rank: int
    hands: int
    start_level: int
    has_money: bool
    mapping: str  # full, partial or none: how many opponents' names are known
    named: tuple[bool, ...]  # per hand: every opponent at the table has a known name
    seed: int
    final_hands: int = 0  # the last hands of the entry, played at the final table

    @property
    def first_final(self) -> int:
        """The entry's first hand at the final table (its length when it never gets there)."""
        return self.hands - self.final_hands if self.final_hands else self.hands

    @property
    def tpl(self) -> Template:
        return TEMPLATES[self.template]

    def players_left(self, k: int) -> int:
        """Players still in the tournament at the entry's k-th hand: the field thins evenly
        from the start of the entry down to the hero's finish at its last hand."""
        if self.hands <= 1:
            return self.rank
        start = (
            self.field
            if self.entry == 1 and self.start_level == 1
            else max(self.rank, self.field * 9 // 10)
        )
        if self.final_hands:
            # A deep run: the field thins to one table more than the final one, then the
            # final table (every seat taken) plays down to the hero's finish.
            seats = self.tpl.max_seats
            first = self.first_final
            if k >= first:
                span = max(1, self.final_hands - 1)
                return max(self.rank, round(seats - (seats - self.rank) * (k - first) / span))
            return max(seats + 1, round(start - (start - seats - 1) * k / max(1, first - 1)))
        return max(self.rank, round(start - (start - self.rank) * k / (self.hands - 1)))


def _entry_length(rng: random.Random, tpl: Template, field: int, rank: int) -> int:
    if field <= 2:
        return rng.randint(18, tpl.max_hands)
    progress = 1 - (rank - 1) / field
    return max(6, int(8 + tpl.max_hands * progress**1.3 * rng.uniform(0.75, 1.2)))


def _named_flags(rng: random.Random, mapping: str, hands: int) -> tuple[bool, ...]:
    share = {"full": 0.995, "partial": 0.7, "none": 0.0}[mapping]
    return tuple(rng.random() < share for _ in range(hands))


def _plan_entry(
    rng, index, account, template, tournament_id, entry, day, minute, rank=None, hands=None
):
    """One entry. Without `rank` the finish is drawn and the length follows from it; with
    `hands` and rank 0 the length is given and the finish follows from it."""
    tpl = TEMPLATES[template]
    field = rng.randint(*tpl.field)
    paid = paid_places(field)
    if rank is None:
        roll = rng.random()
        if field <= 2:
            rank = 1 if roll < 0.52 else 2
        elif roll < 0.004:
            rank = 1
        elif roll < 0.16:
            # Most cashes are near the bubble, few deep.
            rank = paid - int((paid - 2) * rng.random() ** 5)
        else:
            rank = rng.randint(paid + 1, field)
    elif rank == 0:
        # An entry cut to a length: a bust about as far into the field as that length goes.
        progress = max(0.0, (hands - 8) / tpl.max_hands) ** (1 / 1.3)
        rank = min(field, max(paid + 1, field - int(field * progress)))
    length = hands if hands is not None else _entry_length(rng, tpl, field, rank)
    mapping = rng.choices(("full", "partial", "none"), (86, 10, 4))[0]
    return EntryPlan(
        index=index,
        account=account,
        template=template,
        tournament_id=tournament_id,
        entry=entry,
        day=day,
        minute=minute,
        field=field,
        rank=rank,
        hands=length,
        start_level=1 if entry == 1 else rng.randint(2, 5),
        has_money=rng.random() < (0.7 if day > 90 else 0.95),
        mapping=mapping,
        named=_named_flags(rng, mapping, length),
        seed=rng.getrandbits(63),
    )


def cut_entry(rng, index, account, template, tournament_id, day, minute, hands) -> EntryPlan:
    """A first entry of exactly `hands` hands, ending with the hero's bust."""
    return _plan_entry(
        rng, index, account, template, tournament_id, 1, day, minute, rank=0, hands=hands
    )


def _account_entries(
    rng, account, first_index, first_tournament_id, days: tuple[int, int], target: int
):
    """Entries of one account until its hands reach `target` exactly: the last entry is cut
    to fit (it ends with the hero's bust)."""
    entries: list[EntryPlan] = []
    total = 0
    tournament_id = first_tournament_id
    while total < target:
        day = rng.randint(*days)
        minute = rng.randint(10 * 60, 23 * 60)
        template = rng.choices(range(len(TEMPLATES)), TEMPLATE_WEIGHTS)[0]
        left = target - total
        index = first_index + len(entries)
        tournament_id += rng.randint(3, 400)
        plan = _plan_entry(rng, index, account, template, tournament_id, 1, day, minute)
        if plan.hands >= left:
            plan = _plan_entry(
                rng, index, account, template, tournament_id, 1, day, minute, rank=0, hands=left
            )
        entries.append(plan)
        total += plan.hands
        # A bust early in a tournament with late registration open: sometimes a re-entry.
        if (
            total < target
            and plan.rank > paid_places(plan.field)
            and plan.field > 2
            and rng.random() < 0.12
        ):
            later = minute + plan.hands // 2 + rng.randint(2, 10)
            if later < 24 * 60 - 30:
                left = target - total
                re = _plan_entry(
                    rng, first_index + len(entries), account, template, tournament_id, 2, day, later
                )
                if re.hands > left:
                    re = _plan_entry(
                        rng,
                        first_index + len(entries),
                        account,
                        template,
                        tournament_id,
                        2,
                        day,
                        later,
                        rank=0,
                        hands=left,
                    )
                entries.append(re)
                total += re.hands
    return entries


@lru_cache(maxsize=4)
def account_plan(seed: int = SEED) -> tuple[EntryPlan, ...]:
    """The accounts' everyday entries of the demo set, in no particular order."""
    rng = random.Random(seed)
    entries: list[EntryPlan] = []
    for account_index, account in enumerate(HERO_ACCOUNTS):
        entries += _account_entries(
            rng,
            account_index,
            len(entries),
            40_000_000 + account_index * 5_000_000,
            (1, HISTORY_DAYS),
            account.hands_target,
        )
    return tuple(entries)


@lru_cache(maxsize=4)
def demo_plan(seed: int = SEED) -> tuple[EntryPlan, ...]:
    """Every entry of the stored demo set: the everyday entries, then the final-table runs."""
    return account_plan(seed) + final_table_plan(seed)


def batch_first_index(seed: int = SEED) -> int:
    """The index of the first entry a demo collection brings in."""
    return len(account_plan(seed))


@lru_cache(maxsize=8)
def batch_plan(
    hands: int, days: int, first_index: int, seed: int = SEED + 1
) -> tuple[EntryPlan, ...]:
    """The entries a collection brings in for the first account: exactly `hands` hands played
    in the last `days` days."""
    rng = random.Random(seed)
    return tuple(_account_entries(rng, 0, first_index, 48_000_000, (1, days), hands))


# The deep runs of the demo set, each (account, template, finishing place): entries that
# reach the final table. They have a random stream, entry indexes, tournament ids and hand
# ids of their own, so no other entry or hand depends on them.
FINAL_TABLE_RUNS = ((0, 1, 3), (1, 5, 4), (0, 6, 2), (0, 7, 1))
FINAL_TABLE_STREAM = 0xF7AB1E
FINAL_TABLE_FIRST_ID = 47_000_000


@lru_cache(maxsize=4)
def final_table_plan(seed: int = SEED) -> tuple[EntryPlan, ...]:
    """Entries that reach the final table, with their payouts; indexed after the demo
    collection's entries."""
    rng = random.Random(seed ^ FINAL_TABLE_STREAM)
    first_index = batch_first_index(seed) + len(
        batch_plan(BATCH_HANDS, BATCH_DAYS, batch_first_index(seed), seed + 1)
    )
    entries = []
    tournament_id = FINAL_TABLE_FIRST_ID
    for n, (account, template, rank) in enumerate(FINAL_TABLE_RUNS):
        tpl = TEMPLATES[template]
        field = rng.randint(*tpl.field)
        final_hands = rng.randint(40, 60)
        hands = max(_entry_length(rng, tpl, field, rank), final_hands + 90)
        tournament_id += rng.randint(3, 400)
        entries.append(
            EntryPlan(
                index=first_index + n,
                account=account,
                template=template,
                tournament_id=tournament_id,
                entry=1,
                day=rng.randint(BATCH_DAYS + 3, 90),
                minute=rng.randint(12 * 60, 17 * 60),
                field=field,
                rank=rank,
                hands=hands,
                start_level=1,
                has_money=True,
                mapping="full",
                named=_named_flags(rng, "full", hands),
                seed=rng.getrandbits(63),
                final_hands=final_hands,
            )
        )
    return tuple(entries)


@dataclass(frozen=True)
class PlannedCoverage:
    hands: int
    hands_named: int
    first_day: int  # days before the anchor
    last_day: int


def coverage(entries, account: int) -> PlannedCoverage | None:
    own = [e for e in entries if e.account == account]
    if not own:
        return None
    return PlannedCoverage(
        hands=sum(e.hands for e in own),
        hands_named=sum(sum(e.named) for e in own),
        first_day=max(e.day for e in own),
        last_day=min(e.day for e in own),
    )
