"""The worker's main loop: read request lines until standard input ends."""

from __future__ import annotations

import os
import sys
import threading
import traceback
from datetime import datetime, timezone
from pathlib import Path
from typing import BinaryIO, Mapping

from . import protocol, scenario, storage, zip_imports
from .collect_state import CollectState
from .context import Context
from .control import ControlFile, control_path
from .data.service import AnalysisService, warms_ahead
from .demo import scenarios as demo_scenarios
from .events import EventSink, HeartbeatThread, SeqStore
from .live import LiveState
from .methods import browser as browser_methods
from .methods import build_registry
from .protocol import LineWriter, MethodError, Request, internal_error, log
from .registry import Registry
from .runner import ScriptRunner, tick_seconds
from .settings_store import SETTINGS_FILE, SettingsStore

HEARTBEAT_SECONDS = 2.0
STATE_FILE = "state.json"
# Set by the development bridge in the worker's environment (the program never sets it).
DEV_BRIDGE_ENV = "TFW_DEV_BRIDGE"
# Under <data root>/standin/: the folder shown for installing the Chrome extension.
CHROME_EXTENSION_FOLDER = "chrome-extension"
CHROME_EXTENSION_NOTE = "README.txt"
# The member of the control file that holds the analysis set before it is read.
HOLD_ANALYSIS_MEMBER = "hold_analysis"


def run_by_dev_bridge(environ: Mapping[str, str]) -> bool:
    return environ.get(DEV_BRIDGE_ENV) == "1"


def chrome_extension_dir(folder: Path) -> Path:
    """The folder the page reveals for installing the Chrome extension: the stand-in's own,
    holding a note in place of the extension's files (the stand-in only simulates Chrome)."""
    note = folder / CHROME_EXTENSION_NOTE
    if folder.is_dir() and not note.exists():
        try:
            note.write_text(
                "The stand-in collector worker simulates Chrome and its Feltcompass Connector\n"
                "extension; this folder stands where the extension's files are kept.\n",
                encoding="utf-8",
            )
        except OSError as exc:
            log(f"cannot write {note}: {exc}")
    return folder


def build_context(writer: LineWriter) -> Context:
    root = storage.data_root()
    own = storage.standin_dir(root)
    extension = own / CHROME_EXTENSION_FOLDER
    for failure in storage.make_folders([own, extension, *storage.shared_folders(root)]):
        log(failure)
    name = scenario.select(root)
    now = datetime.now(timezone.utc)
    world = demo_scenarios.build(name, now)
    imported = zip_imports.imports_path(root, name)
    control = ControlFile(control_path(root))
    stopping = threading.Event()

    def before_reading() -> None:
        held = lambda members: members.get(HOLD_ANALYSIS_MEMBER) is True  # noqa: E731
        if held(control.read()):
            log("analysis: held before it is read")
        control.wait_while(held, stopping)

    # A world without an analysis (a first installation) gets one of the hands its
    # collections and imports bring in.
    analysis = AnalysisService(
        now.date(),
        root,
        chart_pack=world.chart_pack,
        extend=lambda db: zip_imports.add_kept_to(db, imported),
        collected_only=world.analysis is None,
        warm=warms_ahead(os.environ),
        before_reading=before_reading,
    ).start()
    live = LiveState.from_world(world)
    if live.chrome.get("dir") is None:
        live.chrome["dir"] = str(chrome_extension_dir(extension))
    zip_imports.restore(live, imported)
    settings = SettingsStore(own / "scenarios" / name / SETTINGS_FILE, world.settings_overrides)
    events = EventSink(writer, SeqStore(own / STATE_FILE))
    # Every change of the browser reaches the page (its foreground most of all).
    events.watch("browser", lambda: live.browser)
    fake = run_by_dev_bridge(os.environ)
    log(
        f"started: scenario {name}, data root {root}"
        + (", run by the development bridge" if fake else "")
    )
    ctx = Context(
        data_root=root,
        scenario=name,
        world=world,
        settings=settings,
        events=events,
        live=live,
        control=control,
        fake=fake,
        snapshot_failures_left=world.snapshot_failures,
        analysis=analysis,
        stopping=stopping,
    )
    ctx.collection = CollectState(root, name, tick_seconds(os.environ)).bind(ctx)
    ctx.collection.restore()
    browser_methods.follow_kind(ctx, announce=False)
    return ctx


def handle_line(raw: bytes, ctx: Context, registry: Registry, writer: LineWriter) -> None:
    parsed = protocol.parse_line(raw)
    if parsed is None:
        return
    if parsed.request_id is None:
        log(f"ignoring input line: {parsed.problem}")
        return
    if parsed.error is not None:
        writer.send(protocol.error_response(parsed.request_id, parsed.error))
        return
    request = parsed.request
    assert request is not None
    if registry.takes_own_lock(request.method):
        # Slow work (reading the user's files, answering analysis questions) runs beside the
        # request loop and takes the state lock only for the state it reads or changes, if any;
        # its answer comes when it is done.
        asked = request
        threading.Thread(
            target=lambda: writer.write_line(answer(ctx, registry, asked)),
            name=request.method,
            daemon=True,
        ).start()
        return
    # A request is handled under the state lock, like a step of the scenario
    # script, and its answer is written before the lock is let go: the state
    # it reads or changes matches the events around it, and a snapshot's seq
    # is that of the last event written before it. Heartbeats need only the
    # writer's output lock, so a slow handler never holds them up.
    with ctx.events.lock:
        writer.write_line(answer(ctx, registry, request))


def answer(ctx: Context, registry: Registry, request: Request) -> bytes:
    """The one response line of a request, whatever its handler does."""
    try:
        handler = registry.get(request.method)
        if handler is None:
            raise protocol.unknown_method(request.method)
        return protocol.encode(protocol.ok_response(request.id, handler(ctx, request.params)))
    except MethodError as err:
        error = err
    except KeyboardInterrupt:
        raise
    except BaseException as exc:  # SystemExit included: one request never ends the worker
        log(f"{request.method} failed:\n{traceback.format_exc()}")
        error = internal_error(type(exc).__name__)
    try:
        return protocol.encode(protocol.error_response(request.id, error))
    except (TypeError, ValueError) as exc:
        log(f"{request.method}: its error record is not JSON: {exc}")
        return protocol.encode(
            protocol.error_response(request.id, internal_error(type(exc).__name__))
        )


def read_lines(stream: BinaryIO):
    """Yield input lines; an over-long line is skipped whole and reported."""
    limit = protocol.MAX_LINE_BYTES + 1  # the line and its line feed
    while True:
        raw = stream.readline(limit)
        if not raw:
            return
        if len(raw) == limit and not raw.endswith(b"\n"):
            while raw and not raw.endswith(b"\n"):
                raw = stream.readline(limit)
            log("ignoring input line: too long")
            continue
        yield raw


def main() -> int:
    writer = LineWriter(sys.stdout.fileno())
    ctx = build_context(writer)
    registry = build_registry()
    beats = HeartbeatThread(ctx.events, HEARTBEAT_SECONDS)
    beats.start()
    runner = None
    if ctx.world.script is not None:
        runner = ScriptRunner(ctx, ctx.world.script, tick_seconds(os.environ))
        runner.start()
    try:
        for raw in read_lines(sys.stdin.buffer):
            try:
                handle_line(raw, ctx, registry, writer)
            except Exception:
                log(f"request line dropped:\n{traceback.format_exc()}")
    except KeyboardInterrupt:
        pass
    finally:
        # Work still under way beside the request loop gives up (its threads end with the worker).
        ctx.stopping.set()
        if runner is not None:
            runner.stop()
        beats.stop()
    log("input ended, stopping")
    return 0
