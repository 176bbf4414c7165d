"""The demo scenarios.

"first_run": a fresh installation: no account, browser closed, no analysis, not onboarded;
its first collection (or import) builds the analysis of exactly the hands it brings in.
"connected": two accounts (one logged in through Safari) with some months of collected
hands and a verified analysis of them (the demo analysis set of data/).
The others start from "connected" and show one situation of the frame:
"collecting": a collection that runs through every stage (the browser in front of the
user while it downloads, then the analysis build) and finishes;
"needs_user": a download that stops after a few ticks because the login expired;
"paused" and "interrupted": a collection waiting to be resumed;
"analysis_building": the analysis being rebuilt;
"outdated": a newer release of the app has used this computer's data;
"slow_start": the first two snapshots fail while the store opens;
"unanalysed_account": a third account with collected hands that are not in the analysis;
"browser_closed": Safari is not open yet, so the collect screen shows the browser checklist;
"no_charts": the analysis has no pack of reference range charts installed;
"library_health": two more accounts, not logged in: one whose opponents are often
unnamed and collected 12 days ago, one unused for months.
These start like "collecting", and their collections (also those started later with
collect.start) go one way of demo/collection/:
"collect_retry": two unanswered requests in the download ("retry_wait"), then it goes on;
"collect_incident": the job stops in the download with the incident NETWORK_UNAVAILABLE;
"collect_hold": ... with HTTP_429_HOLD, which the worker retries by itself ten steps later;
"collect_aof": an All-in or Fold download (stage "aof") after the checks of the files;
"account_switch": another account logs in during the download; the job saves its owner's progress
and pauses, and goes on for the new account when resumed;
"finished_with_issues": the job ends "completed_with_issues" with three unresolved items;
"collect_failed": the job fails when it reaches the import.
Collections started by collect.start in any scenario (e.g. "connected") find the entries
of the demo analysis set's account on PokerCraft and add the new ones to the analysis.
Jobs are kept under standin/scenarios/<name>/jobs/ (job_files.py): a worker started again
shows an unfinished job "interrupted" and resumable. The archives a collection downloads are
kept in the data root's "originals" folder (demo/originals.py).
Dates are laid relative to the moment the worker starts, so the demo never looks stale.

The scenario comes from the control file <data root>/standin/control.json
(member "scenario") or from TFW_SCENARIO, read once at start. Left alone, a
scenario's script takes one step per tick (TFW_TICK_SECONDS, 1 s by default).
Whoever runs the worker can instead drive it through the control file, which
is read again while the worker runs (replace it whole, by a rename):
    {"hold": true}                        the script takes no step on its own,
                                          and "slow_start" keeps refusing snapshots
    {"hold": true, "until": "validate"}   the script steps at once until its job
                                          has reached that stage (any of the job
                                          stages, "discover" to "analysis"), then waits
                                          ("aof" comes right after "validate")
    {"hold": true, "until": "needs_user"} ... until its job is in that state: any of
                                          "retry_wait", "needs_user", "pausing",
                                          "paused", "stopping"
    {"hold": true, "until": "end"}        the script runs to its end at once
    no "hold" (or false)                  the script goes on one step per tick
For example {"scenario": "collecting", "hold": true, "until": "download"}
shows the collection downloading with the browser in front of the user.
A job that pauses, waits for the user or ends stops its script; collect.resume and a
passed collect.recheck start it again, held or not by the same file.
The member "collect" of the file chooses how the next collection goes (its options are
laid over the scenario's; listed in demo/collection/), e.g.
    {"hold": true, "collect": {"incident": "DISK_FULL", "at": "import"}}
    {"hold": true, "collect": {"retry": 3}}      three retries, then NETWORK_UNAVAILABLE
and, read when the user checks an incident again, {"collect": {"recheck": "fail"}}
makes the re-check fail (without it, it passes). With {"hold_zip": true} the ZIP archives of
zip.inspect and zip.import wait before they are read (as heavy ones take their time); with
{"hold_route": "icm"} an analysis.get of that route waits before it is answered (as a slow
question would); with {"hold_analysis": true} the analysis set waits before it is read (as a
slow start would); with {"hold_job_commit": true} a job's commit waits once it has begun.
"""

from __future__ import annotations

import dataclasses
from datetime import datetime, time, timedelta, timezone
from typing import Callable

from ..data import plan as analysis_plan
from ..data.plan import HERO_ACCOUNTS
from ..events import timestamp
from . import jobs
from .collection.course import scenario_script
from .records import Account, AnalysisStatus, BrowserState, ChromeState, Coverage, DemoWorld

DEFAULT_SCENARIO = "connected"

SAFARI_ONLY_CHROME = ChromeState(
    active="safari",
    connected=False,
    outdated=False,
    available=True,
    default_browser="safari",
    dir=None,
)

# The accounts of the demo analysis set; their hand counts and days come from its plan.
DEMO_ACCOUNT_ID = HERO_ACCOUNTS[0].account_id
DEMO_NICKNAME = HERO_ACCOUNTS[0].nickname
DEMO_BRAND = HERO_ACCOUNTS[0].brand
# The "unanalysed_account" scenario's third account: hands collected, none analysed yet.
UNANALYSED_ACCOUNT = ("natural8-songhuong", "SongHuong", "NATURAL8", 2316, 2204, 21, 3)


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


def _analysed_accounts(now: datetime) -> tuple[Account, ...]:
    """The hero accounts of the demo analysis set, counted from its plan (what the analysis
    routes count once the set is read)."""
    anchor = now.date()  # the analysis set's anchor day (data/service.py)
    plan = analysis_plan.demo_plan()
    accounts = []
    for index, hero in enumerate(HERO_ACCOUNTS):
        cover = analysis_plan.coverage(plan, index)
        assert cover is not None
        last_day = anchor - timedelta(days=cover.last_day)
        collected_at = datetime.combine(last_day, time(21, 14, 5), tzinfo=timezone.utc) + timedelta(
            minutes=47 * index
        )
        accounts.append(
            Account(
                account_id=hero.account_id,
                nickname=hero.nickname,
                brand=hero.brand,
                coverage=Coverage(
                    hands=cover.hands,
                    hands_named=cover.hands_named,
                    first_day=(anchor - timedelta(days=cover.first_day)).isoformat(),
                    last_day=last_day.isoformat(),
                    last_collected_at=timestamp(collected_at),
                ),
            )
        )
    return tuple(accounts)


def connected(now: datetime) -> DemoWorld:
    now = now.astimezone(timezone.utc)
    accounts = _analysed_accounts(now)
    account = accounts[0]
    collected_at = max(
        datetime.fromisoformat(a.coverage.last_collected_at.replace("Z", "+00:00"))
        for a in accounts
    )
    built_at = collected_at + timedelta(minutes=2, seconds=41)
    hands = sum(a.coverage.hands for a in accounts)
    named = sum(a.coverage.hands_named for a in accounts)
    return DemoWorld(
        scenario="connected",
        accounts=accounts,
        active_account_id=account.account_id,
        browser=BrowserState(
            status="connected",
            kind="safari",
            since=timestamp(now - timedelta(minutes=25)),
            nickname=DEMO_NICKNAME,
        ),
        chrome=SAFARI_ONLY_CHROME,
        analysis=AnalysisStatus(
            status="verified",
            built_at=timestamp(built_at),
            stores=tuple(a.account_id for a in accounts),
            hands_hero=hands,
            hands_opponents=named,
            hands_unknown=hands - named,
        ),
        settings_overrides={"onboarded": True},
    )


def _job_id(now: datetime, name: str) -> str:
    return "job-" + now.astimezone(timezone.utc).strftime("%Y%m%d-%H%M%S") + "-" + name


def _job(world: DemoWorld, now: datetime, name: str) -> dict:
    account = world.active_account
    assert account is not None
    return jobs.new_job(_job_id(now, name), account.to_json(True), now - timedelta(minutes=6))


def collecting(now: datetime) -> DemoWorld:
    world = connected(now)
    return dataclasses.replace(
        world,
        scenario="collecting",
        job=_job(world, now, "collecting"),
        script=scenario_script,
    )


def _collecting_with(name: str, **options) -> Callable[[datetime], DemoWorld]:
    """A scenario like "collecting" whose collections (also those started later) go with
    `options`."""

    def build(now: datetime) -> DemoWorld:
        world = collecting(now)
        job = _job(world, now, name.replace("_", "-"))
        return dataclasses.replace(world, scenario=name, job=job, collect_options=options)

    return build


def needs_user(now: datetime) -> DemoWorld:
    world = connected(now)
    job = _job(world, now, "needs-user")
    jobs.at_download(job, 2, now - timedelta(seconds=20))
    browser = dataclasses.replace(world.browser, status="connected")
    return dataclasses.replace(
        world, scenario="needs_user", job=job, browser=browser, script=jobs.needs_user_script
    )


def _stopped_in_import(world: DemoWorld, now: datetime, name: str, state: str) -> dict:
    job = _job(world, now, name)
    jobs.at_download(job, jobs.ARCHIVES, now - timedelta(minutes=3))
    jobs.enter_stage(job, "import")
    job["state"] = state
    job["counters"].update(
        archives_valid=jobs.ARCHIVES,
        hands_scoped=jobs.HANDS_NEW,
        hands_named=jobs.HANDS_NEW * 7 // 10,
        hands_imported=jobs.HANDS_NEW // 2,
        sources_scoped=jobs.ARCHIVES,
        sources_verified=jobs.ARCHIVES,
    )
    return job


def paused(now: datetime) -> DemoWorld:
    world = connected(now)
    return dataclasses.replace(
        world, scenario="paused", job=_stopped_in_import(world, now, "paused", "paused")
    )


def interrupted(now: datetime) -> DemoWorld:
    world = connected(now)
    job = _stopped_in_import(world, now, "interrupted", "interrupted")
    resumable = {
        "job_id": job["job_id"],
        "account_id": world.active_account_id,
        "account": dict(job["account"]),
        "params": dict(job["params"]),
        "counters": {"hands_imported": job["counters"]["hands_imported"]},
    }
    return dataclasses.replace(world, scenario="interrupted", job=job, resumable=(resumable,))


def analysis_building(now: datetime) -> DemoWorld:
    world = connected(now)
    return dataclasses.replace(
        world,
        scenario="analysis_building",
        analysis_building=timestamp(now - timedelta(seconds=72)),
    )


def outdated(now: datetime) -> DemoWorld:
    world = connected(now)
    return dataclasses.replace(
        world, scenario="outdated", app_outdated={"current": "2026.1028.3", "newest": "2026.1104.1"}
    )


def unanalysed_account(now: datetime) -> DemoWorld:
    """A third account whose hands are collected but not in the analysis yet."""
    world = connected(now)
    account_id, nickname, brand, hands, named, first, last = UNANALYSED_ACCOUNT
    anchor = now.astimezone(timezone.utc).date()
    extra = Account(
        account_id=account_id,
        nickname=nickname,
        brand=brand,
        coverage=Coverage(
            hands=hands,
            hands_named=named,
            first_day=(anchor - timedelta(days=first)).isoformat(),
            last_day=(anchor - timedelta(days=last)).isoformat(),
            last_collected_at=timestamp(
                datetime.combine(
                    anchor - timedelta(days=last), time(20, 2, 11), tzinfo=timezone.utc
                )
            ),
        ),
    )
    return dataclasses.replace(
        world, scenario="unanalysed_account", accounts=world.accounts + (extra,)
    )


def browser_closed(now: datetime) -> DemoWorld:
    world = connected(now)
    browser = BrowserState(status="closed", kind="safari", since=None)
    return dataclasses.replace(world, scenario="browser_closed", browser=browser)


def no_charts(now: datetime) -> DemoWorld:
    """The analysis without a pack of reference range charts."""
    return dataclasses.replace(connected(now), scenario="no_charts", chart_pack=False)


# The "library_health" scenario's extra accounts: hands, named, first and last day back, days
# since collected.
LIBRARY_ACCOUNTS = (
    ("natural8-thuytien", "ThuyTien", "NATURAL8", 1840, 1290, 60, 12, 12),
    ("natural8-caonguyen", "CaoNguyen", "NATURAL8", 960, 951, 220, 143, 143),
)


def library_health(now: datetime) -> DemoWorld:
    """Accounts in different health: names low, collected a while ago, long unused."""
    world = connected(now)
    anchor = now.astimezone(timezone.utc).date()
    extra = tuple(
        Account(
            account_id=account_id,
            nickname=nickname,
            brand=brand,
            coverage=Coverage(
                hands=hands,
                hands_named=named,
                first_day=(anchor - timedelta(days=first)).isoformat(),
                last_day=(anchor - timedelta(days=last)).isoformat(),
                last_collected_at=timestamp(
                    datetime.combine(
                        anchor - timedelta(days=since), time(19, 40), tzinfo=timezone.utc
                    )
                ),
            ),
        )
        for account_id, nickname, brand, hands, named, first, last, since in LIBRARY_ACCOUNTS
    )
    return dataclasses.replace(world, scenario="library_health", accounts=world.accounts + extra)


def slow_start(now: datetime) -> DemoWorld:
    return dataclasses.replace(connected(now), scenario="slow_start", snapshot_failures=2)


SCENARIOS: dict[str, Callable[[datetime], DemoWorld]] = {
    "first_run": first_run,
    "connected": connected,
    "collecting": collecting,
    "needs_user": needs_user,
    "paused": paused,
    "interrupted": interrupted,
    "analysis_building": analysis_building,
    "outdated": outdated,
    "slow_start": slow_start,
    "unanalysed_account": unanalysed_account,
    "browser_closed": browser_closed,
    "no_charts": no_charts,
    "library_health": library_health,
    "collect_retry": _collecting_with("collect_retry", retry=2),
    "collect_incident": _collecting_with(
        "collect_incident", incident="NETWORK_UNAVAILABLE", at="download"
    ),
    "collect_hold": _collecting_with("collect_hold", incident="HTTP_429_HOLD", at="download"),
    "collect_aof": _collecting_with("collect_aof", aof=True),
    "account_switch": _collecting_with("account_switch", switch=True),
    "finished_with_issues": _collecting_with("finished_with_issues", issues=True),
    "collect_failed": _collecting_with("collect_failed", fail="import"),
}


def build(name: str, now: datetime) -> DemoWorld:
    return SCENARIOS[name](now)
