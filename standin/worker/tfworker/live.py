"""The state the worker reports, as it is now.

It starts from the scenario's world and changes while a scenario script
runs. Every change happens under the event sink's lock together with the
event that announces it, so a snapshot (taken under the same lock) always
matches the event number it carries.
"""

from __future__ import annotations

import copy
from dataclasses import dataclass, field

from .demo.records import DemoWorld


@dataclass
class LiveState:
    accounts: list[dict]
    active_account_id: str | None
    browser: dict
    chrome: dict
    analysis: dict | None
    job: dict | None = None
    resumable: list[dict] = field(default_factory=list)
    app_outdated: dict | None = None
    analysis_building: str | None = None

    @classmethod
    def from_world(cls, world: DemoWorld) -> "LiveState":
        return cls(
            accounts=world.accounts_json(),
            active_account_id=world.active_account_id,
            browser=world.browser.to_json(),
            chrome=world.chrome.to_json(),
            analysis=world.analysis.to_json() if world.analysis else None,
            job=copy.deepcopy(world.job),
            resumable=copy.deepcopy(list(world.resumable)),
            app_outdated=copy.deepcopy(world.app_outdated),
            analysis_building=world.analysis_building,
        )

    def account(self, account_id: str | None) -> dict | None:
        for account in self.accounts:
            if account["account_id"] == account_id:
                return account
        return None

    def analysis_record(self) -> dict:
        """The analysis record; an installation without one gets it with its first hands."""
        if self.analysis is None:
            self.analysis = {
                "status": "verified",
                "built_at": None,
                "stores": [],
                "hands_hero": 0,
                "hands_opponents": 0,
                "hands_unknown": 0,
            }
        return self.analysis

    def known_account(self, account_id: str | None, nickname: object, brand: object) -> dict | None:
        """The account of that id; one that this start of the worker does not know yet (its
        hands were kept by an earlier start) is listed again, not logged in, with nothing
        collected, when its nickname and brand are known."""
        account = self.account(account_id)
        if account is None and account_id and isinstance(nickname, str) and isinstance(brand, str):
            account = {
                "account_id": account_id,
                "nickname": nickname,
                "brand": brand,
                "active": False,
                "coverage": {"hands": 0, "hands_named": 0},
            }
            self.accounts.append(account)
        return account

    def snapshot_members(self) -> dict:
        """The state members of `app.snapshot`, as copies."""
        return copy.deepcopy(
            {
                "browser": self.browser,
                "account": self.account(self.active_account_id),
                "accounts": self.accounts,
                "job": self.job,
                "resumable": self.resumable,
                "analysis": self.analysis,
                "app_outdated": self.app_outdated,
                "chrome": self.chrome,
                "analysis_building": self.analysis_building,
            }
        )
