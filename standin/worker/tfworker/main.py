"""The worker's main loop: read request lines until standard input ends."""

from __future__ import annotations

import os
import sys
import traceback
from datetime import datetime, timezone
from typing import BinaryIO

from . import protocol, scenario, storage
from .context import Context
from .demo import scenarios as demo_scenarios
from .events import EventSink, HeartbeatThread, SeqStore
from .live import LiveState
from .methods import build_registry
from .protocol import LineWriter, MethodError, internal_error, log
from .registry import Registry
from .runner import ScriptRunner, tick_seconds
from .settings_store import SETTINGS_FILE, SettingsStore

HEARTBEAT_SECONDS = 2.0
STATE_FILE = "state.json"


def build_context(writer: LineWriter) -> Context:
    root = storage.data_root()
    own = storage.standin_dir(root)
    try:
        own.mkdir(parents=True, exist_ok=True)
    except OSError as exc:
        log(f"cannot create {own}: {exc}; changes will not be kept")
    name = scenario.select(root)
    world = demo_scenarios.build(name, datetime.now(timezone.utc))
    settings = SettingsStore(own / "scenarios" / name / SETTINGS_FILE, world.settings_overrides)
    events = EventSink(writer, SeqStore(own / STATE_FILE))
    log(f"started: scenario {name}, data root {root}")
    return Context(
        data_root=root,
        scenario=name,
        world=world,
        settings=settings,
        events=events,
        live=LiveState.from_world(world),
        snapshot_failures_left=world.snapshot_failures,
    )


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
    handler = registry.get(request.method)
    # The answer is made and written under the output lock, so no event can
    # slip in between: a snapshot's seq is the last event written before it.
    with writer.lock:
        try:
            if handler is None:
                raise protocol.unknown_method(request.method)
            line = protocol.encode(protocol.ok_response(request.id, handler(ctx, request.params)))
        except MethodError as err:
            line = protocol.encode(protocol.error_response(request.id, err))
        except Exception as exc:
            log(f"{request.method} failed:\n{traceback.format_exc()}")
            line = protocol.encode(protocol.error_response(request.id, internal_error(type(exc).__name__)))
        writer.write_line(line)


def read_lines(stream: BinaryIO):
    """Yield input lines; an over-long line is skipped whole and reported."""
    while True:
        raw = stream.readline(protocol.MAX_LINE_BYTES + 1)
        if not raw:
            return
        if len(raw) > protocol.MAX_LINE_BYTES and not raw.endswith(b"\n"):
            while raw and not raw.endswith(b"\n"):
                raw = stream.readline(protocol.MAX_LINE_BYTES)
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
        if runner is not None:
            runner.stop()
        beats.stop()
    log("input ended, stopping")
    return 0
