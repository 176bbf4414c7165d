"""The demo scenarios.

"first_run": a fresh installation: no account, browser closed, no analysis, not onboarded.
"connected": one account logged in through Safari, with some months of collected hands
and a verified analysis. Dates are laid relative to the day the worker starts, so the
demo never looks stale.
"""

from __future__ import annotations

from datetime import datetime, time, timedelta, timezone
from typing import Callable

from ..events import timestamp
from .records import Account, AnalysisStatus, BrowserState, ChromeState, Coverage, DemoWorld

DEFAULT_SCENARIO = "connected"

SAFARI_ONLY_CHROME = ChromeState(
    active="safari", connected=False, outdated=False, available=True, default_browser="safari", dir=None
)

DEMO_ACCOUNT_ID = "natural8-lotuspond"
DEMO_NICKNAME = "LotusPond"
DEMO_BRAND = "NATURAL8"
DEMO_HANDS = 12480
DEMO_HANDS_NAMED = 11962
DEMO_HISTORY_DAYS = 119


def first_run(now: datetime) -> DemoWorld:
    return DemoWorld(
        scenario="first_run",
        accounts=(),
        active_account_id=None,
        browser=BrowserState(status="closed", kind="safari", since=None),
        chrome=SAFARI_ONLY_CHROME,
        analysis=None,
        settings_overrides={"onboarded": False},
    )


def connected(now: datetime) -> DemoWorld:
    now = now.astimezone(timezone.utc)
    yesterday = now.date() - timedelta(days=1)
    collected_at = datetime.combine(yesterday, time(21, 14, 5), tzinfo=timezone.utc)
    built_at = collected_at + timedelta(minutes=2, seconds=41)
    account = Account(
        account_id=DEMO_ACCOUNT_ID,
        nickname=DEMO_NICKNAME,
        brand=DEMO_BRAND,
        coverage=Coverage(
            hands=DEMO_HANDS,
            hands_named=DEMO_HANDS_NAMED,
            first_day=(yesterday - timedelta(days=DEMO_HISTORY_DAYS)).isoformat(),
            last_day=yesterday.isoformat(),
            last_collected_at=timestamp(collected_at),
        ),
    )
    return DemoWorld(
        scenario="connected",
        accounts=(account,),
        active_account_id=account.account_id,
        browser=BrowserState(
            status="connected", kind="safari", since=timestamp(now - timedelta(minutes=25)), nickname=DEMO_NICKNAME
        ),
        chrome=SAFARI_ONLY_CHROME,
        analysis=AnalysisStatus(
            status="verified",
            built_at=timestamp(built_at),
            stores=(account.account_id,),
            hands_hero=DEMO_HANDS,
            hands_opponents=DEMO_HANDS_NAMED,
            hands_unknown=DEMO_HANDS - DEMO_HANDS_NAMED,
        ),
        settings_overrides={"onboarded": True},
    )


SCENARIOS: dict[str, Callable[[datetime], DemoWorld]] = {
    "first_run": first_run,
    "connected": connected,
}


def build(name: str, now: datetime) -> DemoWorld:
    return SCENARIOS[name](now)
