"""Plain records of the demo data set and their wire form."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import TYPE_CHECKING, Any, Callable, Iterator

if TYPE_CHECKING:
    from ..context import Context

# A scenario's course over time: a generator run by the scenario runner; each
# `yield` waits one tick (or hands over work to do off the lock: runner.OffLock). It changes
# the live state and emits events.
Script = Callable[["Context"], Iterator[Any]]


@dataclass(frozen=True)
class Coverage:
    hands: int
    hands_named: int
    first_day: str  # YYYY-MM-DD
    last_day: str  # YYYY-MM-DD
    last_collected_at: str

    def to_json(self) -> dict:
        return {
            "hands": self.hands,
            "hands_named": self.hands_named,
            "from": self.first_day,
            "to": self.last_day,
            "last_collected_at": self.last_collected_at,
        }


@dataclass(frozen=True)
class Account:
    account_id: str
    nickname: str
    brand: str
    coverage: Coverage

    def to_json(self, active: bool) -> dict:
        return {
            "account_id": self.account_id,
            "nickname": self.nickname,
            "brand": self.brand,
            "active": active,
            "coverage": self.coverage.to_json(),
        }


@dataclass(frozen=True)
class BrowserState:
    status: str  # closed, waiting_login, login_expired, identifying, identity_failed, connected
    kind: str  # safari or chrome
    since: str | None
    nickname: str | None = None

    def to_json(self) -> dict:
        record = {"status": self.status, "kind": self.kind, "since": self.since}
        if self.nickname is not None:
            record["nickname"] = self.nickname
        return record


@dataclass(frozen=True)
class ChromeState:
    active: str  # the browser collecting now: safari or chrome
    connected: bool
    outdated: bool
    available: bool
    default_browser: str
    dir: str | None

    def to_json(self) -> dict:
        return {
            "active": self.active,
            "connected": self.connected,
            "outdated": self.outdated,
            "available": self.available,
            "default_browser": self.default_browser,
            "dir": self.dir,
        }


@dataclass(frozen=True)
class AnalysisStatus:
    status: str  # verified, needs_attention, building, empty
    built_at: str | None
    stores: tuple[str, ...]
    hands_hero: int
    hands_opponents: int
    hands_unknown: int

    def to_json(self) -> dict:
        return {
            "status": self.status,
            "built_at": self.built_at,
            "stores": list(self.stores),
            "hands_hero": self.hands_hero,
            "hands_opponents": self.hands_opponents,
            "hands_unknown": self.hands_unknown,
        }


@dataclass(frozen=True)
class DemoWorld:
    """What one scenario shows when the worker starts, and how it goes on."""

    scenario: str
    accounts: tuple[Account, ...]
    active_account_id: str | None
    browser: BrowserState
    chrome: ChromeState
    analysis: AnalysisStatus | None
    settings_overrides: dict
    job: dict | None = None
    resumable: tuple[dict, ...] = ()
    app_outdated: dict | None = None
    analysis_building: str | None = None
    # The first this many `app.snapshot` requests fail (a store still opening).
    snapshot_failures: int = 0
    script: Script | None = field(default=None, compare=False)
    # Whether the analysis has a pack of reference range charts installed.
    chart_pack: bool = True
    # How its collections go (the options of demo/collection/).
    collect_options: dict = field(default_factory=dict)

    @property
    def active_account(self) -> Account | None:
        for account in self.accounts:
            if account.account_id == self.active_account_id:
                return account
        return None

    def accounts_json(self) -> list[dict]:
        return [a.to_json(a.account_id == self.active_account_id) for a in self.accounts]

    def active_account_json(self) -> dict | None:
        account = self.active_account
        return account.to_json(True) if account else None
