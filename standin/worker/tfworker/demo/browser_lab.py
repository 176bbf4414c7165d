"""The collecting browser on a simulated Mac: its checks, opening PokerCraft,
the user's login and the identification of a new nickname.

What the simulated machine looks like comes from the "browser" member of the
control file (or, member by member below it, the JSON of the environment
variable TFW_BROWSER), read again on every look so that a test or a developer
can change it while the worker runs (the user granting a permission, say):

    "kind"        "safari" or "chrome": the collecting browser (default: the
                  browser setting, else the scenario's browser)
    "denied"      Safari settings that are off: any of "automation",
                  "safari_js", "accessibility"
    "extension"   Chrome's Feltcompass Connector: "running", "missing" or
                  "outdated" (default: what the scenario's Chrome record says)
    "unreachable" true: Chrome cannot load PokerCraft
    "login"       "never": the user does not log in after PokerCraft opens
    "identify"    "fail": every identification fails; "fail_once": the first
                  one fails and a retry succeeds
    "nickname", "brand"  who logs in (default: the scenario's account, else a
                  new nickname, which the worker then identifies)

Opening PokerCraft, logging in and identifying go step by step: `step()`
takes the next one. The worker's pacer takes a step every tick; tests call
`step()` themselves.
"""

from __future__ import annotations

import json
import os
from typing import TYPE_CHECKING, Any, Iterator, Mapping

from ..events import timestamp
from ..members import choice_member, text_member

if TYPE_CHECKING:
    from ..context import Context

ENV_VAR = "TFW_BROWSER"
CONTROL_MEMBER = "browser"

SAFARI = "safari"
CHROME = "chrome"
# Checks that may stay unknown in a ready browser.
MAY_STAY_UNKNOWN = ("downloads",)

LOGGED_IN_STATUSES = ("identifying", "identity_failed", "connected")
OPEN_STATUSES = ("waiting_login", *LOGGED_IN_STATUSES)
# Job states in which the browser is busy with the job.
IDLE_JOB_STATES = (
    "idle",
    "paused",
    "interrupted",
    "needs_user",
    "completed",
    "completed_with_issues",
    "cancelled",
    "failed",
)

NEW_NICKNAME = "LotusPond"
NEW_BRAND = "NATURAL8"
IDENTITY_DAYS = 45
IDENTITY_TOURNAMENT = "Bounty Hunters $5.40"
IDENTITY_HAND = "RC2281940357"
IDENTITY_UNAVAILABLE = "IDENTITY_UNAVAILABLE"


def _check(
    check_id: str, status: str, code: str | None = None, nickname: str | None = None
) -> dict:
    item: dict[str, Any] = {"id": check_id, "status": status}
    if code is not None:
        item["code"] = code
    if nickname is not None:
        item["nickname"] = nickname
    return item


def _gated(check_id: str, reached: bool, passed: bool, code: str) -> dict:
    """A check that waits on the one before it: unknown until that passes, then ok or failed."""
    if not reached:
        return _check(check_id, "unknown")
    return _check(check_id, "ok") if passed else _check(check_id, "fail", code)


def account_id_for(nickname: str, brand: str) -> str:
    return f"{brand}-{nickname}".lower()


class BrowserLab:
    """The simulated browser of one worker; every method runs under the state lock."""

    def __init__(self, ctx: "Context", environ: Mapping[str, str] | None = None):
        self._ctx = ctx
        self._environ = os.environ if environ is None else environ
        opened = ctx.live.browser.get("status") in OPEN_STATUSES
        self.safari_running = opened
        self.tab_open = opened
        self._flow: Iterator[None] | None = None
        self._identify_attempts = 0
        self._last_checks: dict | None = None

    # Options of the simulated machine.

    def options(self) -> dict:
        merged: dict[str, Any] = {}
        text = self._environ.get(ENV_VAR, "")
        if text:
            try:
                from_env = json.loads(text)
            except ValueError:
                from_env = None
            if isinstance(from_env, dict):
                merged.update(from_env)
        control = getattr(self._ctx, "control", None)
        from_file = control.read().get(CONTROL_MEMBER) if control is not None else None
        if isinstance(from_file, dict):
            merged.update(from_file)
        return merged

    def kind(self) -> str:
        chosen = choice_member(self.options(), "kind", (SAFARI, CHROME))
        if chosen is not None:
            return chosen
        setting = choice_member(self._ctx.settings.record, "browser", (SAFARI, CHROME))
        if setting is not None:
            return setting
        kind = self._ctx.live.browser.get("kind") or self._ctx.live.chrome.get("active")
        return CHROME if kind == CHROME else SAFARI

    def _denied(self, name: str) -> bool:
        denied = self.options().get("denied")
        return isinstance(denied, list) and name in denied

    def _extension(self) -> str:
        chosen = choice_member(self.options(), "extension", ("running", "missing", "outdated"))
        if chosen is not None:
            return chosen
        chrome = self._ctx.live.chrome
        if chrome.get("outdated"):
            return "outdated"
        return "running" if chrome.get("connected") else "missing"

    # The checks.

    def checks(self) -> dict:
        """The answer of `browser.preflight`."""
        job = self._ctx.live.job
        busy = job is not None and job.get("state") not in IDLE_JOB_STATES
        if busy and self._last_checks is not None:
            return {**self._last_checks, "busy": True}
        kind = self.kind()
        items = self._chrome_checks() if kind == CHROME else self._safari_checks()
        ready = all(
            item["status"] == "ok"
            or (item["status"] == "unknown" and item["id"] in MAY_STAY_UNKNOWN)
            for item in items
        )
        answer = {"ready": ready, "busy": busy, "browser": kind, "items": items}
        self._last_checks = answer
        return answer

    def _login_check(self, reachable: bool) -> dict:
        if not reachable:
            return _check("logged_in", "unknown")
        browser = self._ctx.live.browser
        if browser.get("status") in LOGGED_IN_STATUSES:
            return _check("logged_in", "ok", nickname=browser.get("nickname"))
        return _check("logged_in", "fail", "AUTH_REQUIRED")

    def _downloads_check(self) -> dict:
        account = self._ctx.live.account(self._ctx.live.active_account_id)
        collected = account is not None and account.get("coverage", {}).get("last_collected_at")
        return _check("downloads", "ok" if collected else "unknown")

    def _safari_checks(self) -> list[dict]:
        running = self.safari_running
        automation = running and not self._denied("automation")
        tab = automation and self.tab_open
        scripts = tab and not self._denied("safari_js")
        return [
            _gated("safari_running", True, running, "SAFARI_NOT_RUNNING"),
            _gated("automation", running, automation, "AUTOMATION_DENIED"),
            _gated("pokercraft_tab", automation, tab, "NO_POKERCRAFT_TAB"),
            _gated("safari_js", tab, scripts, "SAFARI_JS_DISABLED"),
            self._login_check(scripts),
            _gated(
                "accessibility", True, not self._denied("accessibility"), "ACCESSIBILITY_DENIED"
            ),
            self._downloads_check(),
        ]

    def _chrome_checks(self) -> list[dict]:
        extension = self._extension()
        works = extension == "running"
        reachable = works and self.options().get("unreachable") is not True
        tab = reachable and self.tab_open
        missing = "EXTENSION_OUTDATED" if extension == "outdated" else "EXTENSION_MISSING"
        return [
            _gated("chrome_extension", True, works, missing),
            _gated("site_reachable", works, reachable, "SITE_UNREACHABLE"),
            _gated("pokercraft_tab", reachable, tab, "NO_POKERCRAFT_TAB"),
            self._login_check(tab),
            self._downloads_check(),
        ]

    # Opening PokerCraft, logging in, identifying.

    @property
    def flowing(self) -> bool:
        """Whether steps are waiting to be taken."""
        return self._flow is not None

    def step(self) -> bool:
        """Takes the next step; false when there was none."""
        if self._flow is None:
            return False
        try:
            next(self._flow)
        except StopIteration:
            self._flow = None
        return True

    def open_login(self) -> None:
        """Opens PokerCraft in the collecting browser; the user logs in a step later."""
        self.safari_running = True
        self.tab_open = True
        browser = self._ctx.live.browser
        if browser.get("status") in LOGGED_IN_STATUSES:
            return
        if browser.get("status") != "waiting_login":
            self._set_browser(status="waiting_login", since=timestamp())
            self._ctx.events.emit(
                "browser_opened",
                message_key="activity.browser_opened",
                activity=True,
                browser=self._ctx.live.browser,
            )
        self._flow = self._login()
        next(self._flow)  # up to the wait for the user

    def identify(self) -> bool:
        """Starts the identification again; false when nobody is logged in."""
        if self._ctx.live.browser.get("status") not in LOGGED_IN_STATUSES:
            return False
        self._flow = self._identification(self._ctx.live.browser.get("nickname") or NEW_NICKNAME)
        next(self._flow)
        return True

    def _who(self) -> tuple[str, str]:
        options = self.options()
        account = self._ctx.live.account(self._ctx.live.active_account_id)
        nickname = text_member(options, "nickname")
        brand = text_member(options, "brand")
        if nickname and brand:
            return nickname, brand
        if account is not None:
            return account["nickname"], account["brand"]
        return nickname or NEW_NICKNAME, brand or NEW_BRAND

    def page_readable(self) -> bool:
        """Whether the worker can read the PokerCraft tab (and so notice a login)."""
        if self.kind() == CHROME:
            return self._extension() == "running" and self.options().get("unreachable") is not True
        return (
            self.safari_running and not self._denied("automation") and not self._denied("safari_js")
        )

    def _login(self) -> Iterator[None]:
        yield
        if self.options().get("login") == "never":
            return
        # The login shows only once the page can be read; until then the worker keeps looking.
        while not self.page_readable():
            yield
        nickname, brand = self._who()
        if self._known_account(nickname, brand) is not None:
            self._connect(nickname, brand)
            return
        yield from self._identification(nickname)

    def _known_account(self, nickname: str, brand: str) -> dict | None:
        for account in self._ctx.live.accounts:
            if account.get("nickname") == nickname and account.get("brand") == brand:
                return account
        return None

    def _identification(self, nickname: str) -> Iterator[None]:
        started = timestamp()
        self._identify_attempts += 1
        attempt = self._identify_attempts
        steps: tuple[tuple[str, dict], ...] = (
            ("start", {}),
            ("find_session", {"days": IDENTITY_DAYS}),
            ("open_session", {"tournament": IDENTITY_TOURNAMENT}),
            ("capture_hand", {"hand": IDENTITY_HAND}),
        )
        for name, args in steps:
            self._set_browser(
                status="identifying",
                since=started,
                nickname=nickname,
                step=name,
                step_args=args,
                step_since=timestamp(),
                code=None,
            )
            self._ctx.events.emit("browser_changed", browser=self._ctx.live.browser)
            yield
        outcome = self.options().get("identify")
        if outcome == "fail" or (outcome == "fail_once" and attempt == 1):
            self._set_browser(
                status="identity_failed",
                since=timestamp(),
                nickname=nickname,
                code=IDENTITY_UNAVAILABLE,
                step=None,
                step_args=None,
                step_since=None,
            )
            self._ctx.events.emit(
                "identity_failed", severity="warn", browser=self._ctx.live.browser
            )
            return
        _, brand = self._who()
        self._connect(nickname, brand)

    def _connect(self, nickname: str, brand: str) -> None:
        """The account of that nickname is logged in; a nickname seen for the first time becomes a
        new account."""
        live = self._ctx.live
        known = self._known_account(nickname, brand)
        new = known is None
        account_id = account_id_for(nickname, brand) if known is None else known["account_id"]
        if new:
            live.known_account(account_id, nickname, brand)
        live.active_account_id = account_id
        for account in live.accounts:
            account["active"] = account["account_id"] == account_id
        self._set_browser(
            status="connected",
            since=timestamp(),
            nickname=nickname,
            code=None,
            step=None,
            step_args=None,
            step_since=None,
        )
        event_code = "account_registered" if new else "account_detected"
        self._ctx.events.emit(
            event_code,
            message_key=f"activity.{event_code}",
            message_args={"nickname": nickname, "brand": brand},
            severity="success",
            activity=True,
            browser=live.browser,
            account=live.account(account_id),
        )

    def _set_browser(self, **members: Any) -> None:
        browser = self._ctx.live.browser
        browser.pop("foreground", None)
        for name, value in members.items():
            if value is None:
                browser.pop(name, None)
            else:
                browser[name] = value
        browser["kind"] = self.kind()
