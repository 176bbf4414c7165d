"""The statistics of Action Profit: the mean of a group's values with its 95% range, the
variance clustered by hand (the decisions of one hand are not independent), and the spread of
the values (share above zero, median and percentiles)."""

from __future__ import annotations

import math
from bisect import bisect_left
from itertools import accumulate, compress
from operator import attrgetter, eq, mul, not_, sub

from ..data.decisions import Decision

Z95 = 1.96
AP = attrgetter("ap_bb")
HAND = attrgetter("hand")


def clustered(n: int, total: float, sum2: float, cross: float, count2: float, clusters: int):
    """Mean and 95% range from the per-hand sums: sum2 = sum of squared hand sums, cross = sum
    of hand sum times hand count, count2 = sum of squared hand counts."""
    mean = total / n
    if clusters < 2:
        return mean, None, None
    # sum over hands of (hand sum - mean * hand count) squared
    spread = max(0.0, sum2 - 2 * mean * cross + mean * mean * count2)
    se = math.sqrt(clusters / (clusters - 1) * spread) / n
    return mean, mean - Z95 * se, mean + Z95 * se


def interval(ds: list[Decision]) -> tuple[float, float | None, float | None, list[float], int]:
    """Mean and its 95% range, with the variance clustered by hand, the APs and the number of hands.

    The decisions come in time order, so those of one hand are next to each other. Where few
    of them share a hand, every decision is taken as a hand of its own and the runs of one
    hand are merged afterwards; else each hand's sum is read off the running total."""
    aps = list(map(AP, ds))
    hands = list(map(HAND, ds))
    n = len(aps)
    same = list(map(eq, hands[1:], hands[:-1]))  # same[i]: decision i + 1 is of decision i's hand
    repeats = sum(same)
    if repeats * 4 < n:
        total = sum(aps)
        sum2 = sum(map(mul, aps, aps))
        cross = total
        count2 = float(n)
        clusters = n
        places = list(compress(range(1, n), same))
        k = 0
        while k < len(places):
            start = end = places[k]
            while k + 1 < len(places) and places[k + 1] == end + 1:
                k += 1
                end += 1
            k += 1
            run = aps[start - 1 : end + 1]
            size = len(run)
            hand_sum = sum(run)
            sum2 += hand_sum * hand_sum - sum(map(mul, run, run))
            cross += hand_sum * size - hand_sum
            count2 += size * size - size
            clusters -= size - 1
    else:
        starts = [0]
        starts += compress(range(1, n), map(not_, same))
        ends = starts[1:] + [n]
        running = list(accumulate(aps, initial=0.0))
        at = running.__getitem__
        sums = list(map(sub, map(at, ends), map(at, starts)))
        sizes = list(map(sub, ends, starts))
        total = running[-1]
        sum2 = sum(map(mul, sums, sums))
        cross = sum(map(mul, sums, sizes))
        count2 = sum(map(mul, sizes, sizes))
        clusters = len(starts)
    mean, lo, hi = clustered(n, total, sum2, cross, count2, clusters)
    return mean, lo, hi, aps, clusters


class Spread:
    """The APs of a group in order. Most of them are often exactly 0 (every fold), so only the
    others are sorted and the zeros are counted."""

    def __init__(self, aps: list[float]):
        self.n = len(aps)
        self.zeros = aps.count(0.0)
        self.others = sorted(filter(None, aps))
        self.negative = bisect_left(self.others, 0.0)

    @property
    def positive(self) -> int:
        return len(self.others) - self.negative

    def nth(self, k: int) -> float:
        """The k-th smallest AP, from 0."""
        if k < self.negative:
            return self.others[k]
        if k < self.negative + self.zeros:
            return 0.0
        return self.others[k - self.zeros]

    def percentile(self, share: float) -> float:
        """Linear interpolation between the closest ranks."""
        k = (self.n - 1) * share
        lo = math.floor(k)
        below = self.nth(lo)
        return below + (self.nth(min(lo + 1, self.n - 1)) - below) * (k - lo)
