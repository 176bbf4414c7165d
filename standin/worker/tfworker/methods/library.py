"""Methods of the data library: rebuilding the analysis and measuring the disk it takes.

analysis.rebuild {}: {"started": true} when a rebuild began; {"started": false} while a
collection is unsettled or the analysis is already being built. The rebuild is a script
(see runner.py): its first step notes the rebuild in the activity and reports the analysis
"building", its second verifies it again with a new build time and the counts of the set it
rebuilt (the stores of its hero accounts and their hands, as the analysis routes count them)
and sends "analysis_verified". When the set cannot be read (or there is none to read), the
analysis "needs_attention" and "analysis_unverified" says so; a set that holds no hands
leaves the analysis "empty", verified by nothing.

storage.usage {}: the bytes of the data root's folders, by what they hold:
    stores     "accounts"                      the account hand stores
    originals  "originals"                     the original ZIP files
    analysis   "analysis"                      the rebuildable analysis
    user       "user", standin/analysis/*.json notes, tags and hand marks
    backups    "backups", "cloud/backup-out"   backups and their outgoing files
A folder that is missing counts 0; links are not followed.
"""

from __future__ import annotations

import os
from pathlib import Path
from typing import TYPE_CHECKING, Iterator

from ..data.service import AnalysisUnavailable
from ..demo.collection.steps import FINISHED_STATES
from ..demo.jobs import now_text
from ..registry import Registry
from ..runner import ScriptRunner, tick_seconds

if TYPE_CHECKING:
    from ..context import Context

USAGE_PARTS: dict[str, tuple[str, ...]] = {
    "stores": ("accounts",),
    "originals": ("originals",),
    "analysis": ("analysis",),
    "user": ("user", "standin/analysis/reviews.json", "standin/analysis/player_notes.json"),
    "backups": ("backups", "cloud/backup-out"),
}
# Job states in which a collection no longer holds the analysis.
SETTLED_JOB_STATES = (*FINISHED_STATES, "paused", "interrupted", "needs_user", "idle")


def bytes_under(path: Path) -> int:
    """The bytes of the regular files at or under `path` (0 when it is missing)."""
    try:
        if path.is_symlink():
            return 0
        if path.is_file():
            return path.stat().st_size
    except OSError:
        return 0
    total = 0
    for folder, _dirs, files in os.walk(path, onerror=lambda _e: None):
        for name in files:
            try:
                entry = Path(folder) / name
                if not entry.is_symlink():
                    total += entry.stat().st_size
            except OSError:
                continue
    return total


def storage_usage(root: Path) -> dict:
    return {
        part: sum(bytes_under(root / rel) for rel in paths) for part, paths in USAGE_PARTS.items()
    }


def usage(ctx: "Context", params: dict) -> dict:
    """storage.usage {}."""
    return storage_usage(ctx.data_root)


def _busy(ctx: "Context") -> bool:
    job = ctx.live.job
    if job is not None and job.get("state") not in SETTLED_JOB_STATES:
        return True
    analysis = ctx.live.analysis
    return ctx.live.analysis_building is not None or (
        analysis is not None and analysis.get("status") == "building"
    )


def _announce_building(ctx: "Context", since: str | None) -> None:
    ctx.live.analysis_building = since
    ctx.events.emit("analysis_building", analysis_building=since)


def rebuild_script(ctx: "Context") -> Iterator[None]:
    """Building, then verified with every account's hands (one step each)."""
    analysis = ctx.live.analysis
    assert analysis is not None  # start_rebuild made one
    analysis["status"] = "building"
    ctx.events.emit("analysis_rebuild", message_key="activity.analysis_rebuild", activity=True)
    _announce_building(ctx, now_text())
    yield
    try:
        stores, hands, named = rebuilt_counts(ctx)
    except AnalysisUnavailable:
        # The previous build is kept; the page shows that the analysis needs a check.
        analysis["status"] = "needs_attention"
        _announce_building(ctx, None)
        ctx.events.emit(
            "analysis_unverified",
            message_key="activity.analysis_failed",
            severity="error",
            activity=True,
        )
        return
    if not hands:
        # Nothing to verify: the analysis stays empty until hands come in.
        analysis.update(status="empty", stores=[], hands_hero=0, hands_opponents=0, hands_unknown=0)
        _announce_building(ctx, None)
        return
    analysis.update(
        status="verified",
        built_at=now_text(),
        stores=stores,
        hands_hero=hands,
        hands_opponents=named,
        hands_unknown=hands - named,
    )
    _announce_building(ctx, None)
    ctx.events.emit(
        "analysis_verified",
        message_key="activity.analysis_verified",
        message_args={"hands": hands},
        severity="success",
        activity=True,
    )


def rebuilt_counts(ctx: "Context") -> tuple[list[str], int, int]:
    """(stores, hands, of them with every opponent named) of the analysis set: the accounts
    whose hands it holds and those hands, as the analysis routes count them. Raises
    AnalysisUnavailable when there is no set or it cannot be read."""
    if ctx.analysis is None:
        raise AnalysisUnavailable()
    db = ctx.analysis.database()
    stores, hands, named = [], 0, 0
    for hero in db.hero_accounts():
        own, own_named = db.account_counts(int(hero["id"]))
        hands += own
        named += own_named
        for account in ctx.live.accounts:
            if own and (account.get("nickname"), account.get("brand")) == (
                hero["nickname"],
                hero["brand"],
            ):
                stores.append(account["account_id"])
                break
    return stores, hands, named


def start_rebuild(ctx: "Context") -> bool:
    """Marks the analysis building and answers whether a rebuild began; the caller runs the
    script."""
    if _busy(ctx):
        return False
    if ctx.live.analysis is None:
        ctx.live.analysis = {"status": "empty", "built_at": None, "stores": []}
    return True


def rebuild(ctx: "Context", params: dict) -> dict:
    """analysis.rebuild {}."""
    with ctx.events.lock:
        if not start_rebuild(ctx):
            return {"started": False}
        runner = ScriptRunner(ctx, rebuild_script, tick_seconds(os.environ))
        # The first step runs at once, so the next snapshot already says "building".
        runner.step()
        runner.start()
        return {"started": True}


def register(registry: Registry) -> None:
    registry.method("analysis.rebuild")(rebuild)
    registry.method("storage.usage")(usage)
