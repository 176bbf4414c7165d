"""The cloud methods: installation id, usage events, backup batches and restore, notes requests."""

import gzip
import json
import random
import shutil
import tempfile
import threading
import unittest
from pathlib import Path
from types import SimpleNamespace
from unittest import mock

from typing import Any, Callable

from tfworker import storage
from tfworker.events import EventSink, SeqStore
from tfworker.methods import collect
from tfworker.methods import zip as zip_method
from tfworker.methods.cloud import backup, identity, notes_requests, records, telemetry
from tfworker.protocol import MethodError

from .support import WorkerTestCase

ACCOUNTS = ("natural8-lotuspond", "ggpoker-mekongtide")


class LineRecorder:
    def __init__(self):
        self.lock = threading.RLock()
        self.events = []

    def write_line(self, line: bytes) -> bool:
        self.events.append(json.loads(line))
        return True


def fake_hand(account: int, n: int, noise: str = "") -> SimpleNamespace:
    return SimpleNamespace(
        hand_id=f"H{account}-{n}",
        played_at="2026-01-02 10:00",
        players=6,
        level=3,
        position="BTN",
        cards="AhKd",
        flop="2c3d4h",
        turn="5s",
        river="9c",
        line="R" + noise,
        pot_bb=4.5,
        net_bb=2.0,
        opponents=(7, 8),
    )


class FakeAnalysis:
    def __init__(self, by_account):
        self._db = SimpleNamespace(view=SimpleNamespace(by_account=by_account))

    def database(self):
        return self._db


def context(root: Path, hands_per_account=(3, 2), noise=None):
    """A worker context over a small set of hands: account player ids 1 and 2."""
    by_account = {
        pid: tuple(fake_hand(pid, n, noise() if noise else "") for n in range(count))
        for pid, count in zip((1, 2), hands_per_account)
    }
    storage.make_folders(storage.shared_folders(root))
    writer: Any = LineRecorder()
    ctx: Any = SimpleNamespace(
        data_root=root,
        analysis=FakeAnalysis(by_account),
        live=SimpleNamespace(accounts=[{"account_id": a} for a in ACCOUNTS], job=None),
        events=EventSink(writer, SeqStore(root / "state.json")),
    )
    return ctx, writer


def read_gzip_json(path) -> Any:
    with gzip.open(path, "rb") as handle:
        return json.loads(handle.read())


def write_page(path: Path, value, compress=True) -> None:
    raw = json.dumps(value).encode()
    path.write_bytes(gzip.compress(raw) if compress else raw)


class Temp(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.root = Path(self._tmp.name) / "data"

    def tearDown(self):
        self._tmp.cleanup()


class IdentityAndTelemetryTest(Temp):
    def test_installation_id_is_well_formed_and_kept_in_the_data_root(self):
        ctx, _ = context(self.root)
        first = identity.identity(ctx, {})["installation_id"]
        self.assertTrue(records.is_installation_id(first), first)
        self.assertEqual(len(first), 36)
        self.assertEqual(first.count("-"), 4)
        again, _ = context(self.root)  # a new worker over the same data root
        self.assertEqual(identity.identity(again, {})["installation_id"], first)

    def test_a_damaged_stored_id_is_replaced(self):
        for stored in ("not-an-id", "0" * 36, 12, None):
            with self.subTest(stored=stored):
                storage.write_json_atomic(
                    self.root / records.STATE_FILE, {"installation_id": stored}
                )
                ctx, _ = context(self.root)
                made = identity.identity(ctx, {})["installation_id"]
                self.assertTrue(records.is_installation_id(made))
                self.assertNotEqual(made, stored)

    def test_unreadable_records_are_dropped_not_fatal(self):
        storage.write_json_atomic(
            self.root / records.STATE_FILE,
            {
                "batches": {"b": {"path": 3}},
                "notes_requests": [7, {"request_id": "x"}],
                "events": [None],
                "backed_up": {"a": "all"},
                "last_backup_at": 5,
            },
        )
        ctx, _ = context(self.root, (1, 0))
        self.assertEqual(telemetry.take(ctx, {"max": 5})["events"], [])
        self.assertEqual(notes_requests.requests(ctx, {})["requests"], [])
        status = backup.backup_status(ctx, {})
        self.assertEqual((status["last_backup_at"], status["accounts"][0]["backed_up"]), (None, 0))
        self.assertEqual(
            [b["hands"] for b in backup.prepare(ctx, {"max_batches": 5})["batches"]], [1]
        )

    def test_id_rule(self):
        cases = {
            "0123456789abcdef0123456789ABCDEF----": True,
            "01234567-89ab-cdef-0123-456789abcdef": True,
            "01234567-89ab-cdef-0123-456789abcde": False,
            "01234567-89ab-cdef-0123-456789abcdeg": False,
            "01234567-89ab-cdef-0123-456789a-cdef": False,
        }
        for text, valid in cases.items():
            with self.subTest(text=text):
                self.assertEqual(records.is_installation_id(text), valid)

    def test_record_take_ack_round_trip_survives_a_restart(self):
        ctx, _ = context(self.root)
        telemetry.record(ctx, {"name": "screen_opened", "props": {"screen": "hands"}})
        telemetry.record(ctx, {"name": "update_result", "props": {"ok": True}})
        telemetry.record(ctx, {"name": "screen_opened"})
        taken = telemetry.take(ctx, {"max": 2})["events"]
        self.assertEqual([e["name"] for e in taken], ["screen_opened", "update_result"])
        self.assertEqual(taken[0]["props"], {"screen": "hands"})
        telemetry.ack(ctx, {"event_ids": [taken[0]["event_id"], "unknown"]})

        again, _ = context(self.root)
        left = telemetry.take(again, {"max": 100})["events"]
        self.assertEqual([e["event_id"] for e in left], [taken[1]["event_id"], left[1]["event_id"]])
        self.assertEqual(left[1]["props"], {})

    def test_bad_telemetry_params_are_refused(self):
        ctx, _ = context(self.root)
        calls: list[tuple[Callable, dict]] = [
            (telemetry.record, {"name": "Screen Opened"}),
            (telemetry.record, {"name": "x", "props": [1]}),
            (telemetry.take, {"max": 0}),
            (telemetry.take, {"max": True}),
            (telemetry.ack, {"event_ids": "all"}),
        ]
        for method, params in calls:
            with self.subTest(method=method.__name__, params=params):
                with self.assertRaises(MethodError) as caught:
                    method(ctx, params)
                self.assertEqual(caught.exception.error_code, "BAD_REQUEST")

    def test_the_oldest_events_go_once_the_store_is_full(self):
        ctx, _ = context(self.root)
        with mock.patch.object(telemetry, "EVENTS_KEPT", 3):
            for n in range(5):
                telemetry.record(ctx, {"name": "screen_opened", "props": {"n": n}})
        self.assertEqual(
            [e["props"]["n"] for e in telemetry.take(ctx, {"max": 10})["events"]], [2, 3, 4]
        )


class BackupTest(Temp):
    def test_prepare_ack_status_round_trip(self):
        ctx, _ = context(self.root, (3, 2))
        status = backup.backup_status(ctx, {})
        self.assertEqual(
            [(a["hands"], a["backed_up"]) for a in status["accounts"]], [(3, 0), (2, 0)]
        )
        self.assertIsNone(status["last_backup_at"])
        self.assertFalse(status["restoring"])
        self.assertEqual(Path(status["inbox"]), self.root / "cloud" / "restore-in")

        batches = backup.prepare(ctx, {"max_batches": 10})["batches"]
        self.assertEqual([b["hands"] for b in batches], [3, 2])
        for batch in batches:
            path = Path(batch["path"])
            self.assertEqual(path.parent, self.root / "cloud" / "backup-out")
            self.assertTrue(path.name.endswith(".json.gz"))
            body = read_gzip_json(path)
            self.assertEqual(body["batch_id"], batch["batch_id"])
            self.assertEqual(len(body["hands"]), batch["hands"])

        # Not acknowledged yet: the same batches are offered again, nothing new is made.
        self.assertEqual(backup.prepare(ctx, {"max_batches": 10})["batches"], batches)

        backup.backup_ack(ctx, {"batch_id": batches[0]["batch_id"], "results": [], "account": None})
        self.assertFalse(Path(batches[0]["path"]).exists())
        status = backup.backup_status(ctx, {})
        self.assertEqual([a["backed_up"] for a in status["accounts"]], [3, 0])
        self.assertIsNotNone(status["last_backup_at"])
        self.assertEqual(backup.prepare(ctx, {"max_batches": 10})["batches"], batches[1:])

        backup.backup_ack(ctx, {"batch_id": batches[1]["batch_id"], "results": [], "account": None})
        self.assertEqual(backup.prepare(ctx, {"max_batches": 10})["batches"], [])

        # Kept across a restart; forgetting the cloud backup makes every hand due again.
        again, _ = context(self.root, (3, 2))
        self.assertEqual(
            [a["backed_up"] for a in backup.backup_status(again, {})["accounts"]], [3, 2]
        )
        backup.forget(again, {})
        self.assertEqual(
            [a["backed_up"] for a in backup.backup_status(again, {})["accounts"]], [0, 0]
        )
        self.assertEqual(len(backup.prepare(again, {"max_batches": 10})["batches"]), 2)

    def test_an_unknown_batch_is_refused_and_changes_nothing(self):
        ctx, _ = context(self.root)
        with self.assertRaises(MethodError):
            backup.backup_ack(ctx, {"batch_id": "nope", "results": [], "account": None})
        self.assertEqual(
            [a["backed_up"] for a in backup.backup_status(ctx, {})["accounts"]], [0, 0]
        )

    def test_batches_are_cut_to_the_upload_limit_and_max_batches(self):
        rng = random.Random(5)
        noise = lambda: "".join(rng.choice("0123456789abcdef") for _ in range(300))  # noqa: E731
        ctx, _ = context(self.root, (40, 0), noise=noise)
        with mock.patch.object(backup, "BACKUP_BATCH_MAX", 4000), mock.patch.object(
            backup, "BATCH_HANDS", 20
        ):
            first = backup.prepare(ctx, {"max_batches": 2})["batches"]
            self.assertEqual(len(first), 2)
            every = backup.prepare(ctx, {"max_batches": 50})["batches"]
        self.assertEqual(every[:2], first)
        self.assertEqual(sum(b["hands"] for b in every), 40)
        ids = [h["hand_id"] for b in every for h in read_gzip_json(b["path"])["hands"]]
        self.assertEqual(sorted(ids), sorted(f"H1-{n}" for n in range(40)))
        for batch in every:
            self.assertLessEqual(Path(batch["path"]).stat().st_size, 4000)

    def test_a_batch_file_removed_by_hand_is_made_again(self):
        ctx, _ = context(self.root, (3, 0))
        [batch] = backup.prepare(ctx, {"max_batches": 10})["batches"]
        Path(batch["path"]).unlink()
        [again] = backup.prepare(ctx, {"max_batches": 10})["batches"]
        self.assertNotEqual(again["batch_id"], batch["batch_id"])
        self.assertTrue(Path(again["path"]).is_file())


class RestoreTest(Temp):
    def inbox(self) -> Path:
        return self.root / "cloud" / "restore-in"

    def test_pages_in_both_stored_forms_are_imported_with_progress(self):
        ctx, writer = context(self.root)
        # As received (the envelope kept) and as the program stores a plain page (its data alone).
        write_page(
            self.inbox() / "a0-p0.json.gz",
            {"data": {"hands": [{"hand_id": "H1-0"}, {"hand_id": "H1-1"}]}},
        )
        write_page(
            self.inbox() / "a0-p1.json.gz", {"hands": [{"hand_id": "H1-2"}], "next_cursor": None}
        )
        files = [
            {"path": str(self.inbox() / f"a0-p{p}.json.gz"), "account_key": ACCOUNTS[0]}
            for p in (0, 1)
        ]
        backup.restore(ctx, {"files": files}, background=False)

        codes = [(e["event_code"], e["message_args"]) for e in writer.events]
        self.assertEqual(
            codes,
            [
                ("backup_restore_started", {"files": 2}),
                ("backup_restore_progress", {"done": 1, "total": 2}),
                ("backup_restore_progress", {"done": 2, "total": 2}),
                ("backup_restore_finished", {"hands": 3}),
            ],
        )
        self.assertEqual(list(self.inbox().iterdir()), [])
        status = backup.backup_status(ctx, {})
        self.assertFalse(status["restoring"])
        self.assertEqual(status["accounts"][0]["backed_up"], 3)

    def test_pages_handed_over_in_several_requests_are_imported_by_the_last(self):
        ctx, writer = context(self.root)
        files = []
        for p in range(5):
            write_page(
                self.inbox() / f"a0-p{p}.json.gz",
                {"hands": [{"hand_id": f"H1-{p}"}, {"hand_id": "H1-0"}]},
            )
            files.append(
                {"path": str(self.inbox() / f"a0-p{p}.json.gz"), "account_key": ACCOUNTS[0]}
            )
        backup.restore(ctx, {"files": files[:2], "more": True}, False)
        backup.restore(ctx, {"files": files[2:4], "more": True}, False)
        self.assertEqual(writer.events, [], "nothing starts while pages are still handed over")
        self.assertEqual(len(list(self.inbox().iterdir())), 5)
        backup.restore(ctx, {"files": files[4:]}, False)
        self.assertEqual(writer.events[0]["message_args"], {"files": 5})
        # Hands are counted once, however many pages carry them.
        self.assertEqual(writer.events[-1]["message_args"], {"hands": 5})
        self.assertEqual(list(self.inbox().iterdir()), [])
        # The next restore starts from nothing handed over.
        write_page(self.inbox() / "b.json.gz", {"hands": [{"hand_id": "H1-9"}]})
        backup.restore(
            ctx, {"files": [{"path": str(self.inbox() / "b.json.gz"), "account_key": "k"}]}, False
        )
        self.assertEqual(writer.events[-1]["message_args"], {"hands": 1})

    def test_an_abandoned_restore_is_discarded_with_its_pages(self):
        ctx, writer = context(self.root)
        write_page(self.inbox() / "a0-p0.json.gz", {"hands": [{"hand_id": "H1-0"}]})
        (self.inbox() / "a0-p1.json.part").write_bytes(b"half")
        backup.restore(
            ctx,
            {
                "files": [{"path": str(self.inbox() / "a0-p0.json.gz"), "account_key": "k"}],
                "more": True,
            },
            False,
        )
        self.assertEqual(backup.restore_discard(ctx, {}), {"removed": 2})
        self.assertEqual(list(self.inbox().iterdir()), [])
        write_page(self.inbox() / "a0-p0.json.gz", {"hands": [{"hand_id": "H1-0"}]})
        write_page(self.inbox() / "a1-p0.json.gz", {"hands": [{"hand_id": "H2-0"}]})
        backup.restore(
            ctx,
            {"files": [{"path": str(self.inbox() / "a1-p0.json.gz"), "account_key": "k"}]},
            False,
        )
        self.assertEqual(
            writer.events[0]["message_args"], {"files": 1}, "the discarded page is not imported"
        )
        records.cloud_state(ctx).restoring = True
        with self.assertRaises(MethodError) as caught:
            backup.restore_discard(ctx, {})
        self.assertEqual(caught.exception.error_code, "RESTORE_RUNNING")
        self.assertTrue(
            (self.inbox() / "a0-p0.json.gz").exists(), "a running restore keeps its pages"
        )

    def test_each_page_is_kept_on_disk_once_its_progress_is_sent(self):
        """A worker that ends at any point of a restore finds, at its next start, the hands of
        every page whose progress it sent; the state file is stored whole once, at the end."""
        storage.write_json_atomic(self.root / records.STATE_FILE, {"backed_up": {"k": ["old"]}})
        ctx, writer = context(self.root)
        pages = [["a"], ["b", "old"], ["c", "d"], ["a"], ["e"]]
        for p, hands in enumerate(pages):
            write_page(self.inbox() / f"p{p}.json.gz", {"hands": [{"hand_id": h} for h in hands]})
        files = [
            {"path": str(self.inbox() / f"p{p}.json.gz"), "account_key": "k"}
            for p in range(len(pages))
        ]
        # The cloud records as they are on disk when each progress event goes out.
        on_disk = Path(self._tmp.name) / "on-disk"
        write_line = writer.write_line

        def copy_then_write(line: bytes) -> bool:
            event = json.loads(line)
            if event["event_code"] == "backup_restore_progress":
                shutil.copytree(
                    self.root / records.STATE_FILE.parent,
                    on_disk / str(event["message_args"]["done"]) / records.STATE_FILE.parent,
                )
            return write_line(line)

        writer.write_line = copy_then_write
        stores = []
        store = storage.write_json_atomic

        def count_store(path, value):
            stores.append(path)
            store(path, value)

        with mock.patch.object(records.storage, "write_json_atomic", count_store):
            backup.restore(ctx, {"files": files}, False)
        self.assertEqual(writer.events[-1]["event_code"], "backup_restore_finished")
        self.assertEqual(stores.count(self.root / records.STATE_FILE), 1)

        expected = ["old"]
        for done, hands in enumerate(pages, start=1):
            expected += [h for h in hands if h not in expected]
            with self.subTest(done=done):
                root = on_disk / str(done)
                # A line the end cut short is passed over.
                with open(root / records.BACKED_UP_LOG, "ab") as log:
                    log.write(b'\n{"account": "k", "hands": ["torn')
                self.assertEqual(records.CloudState(root).data["backed_up"], {"k": expected})
                # Read once, the log is in the state file and gone.
                self.assertFalse((root / records.BACKED_UP_LOG).exists())
                self.assertEqual(
                    storage.read_json(root / records.STATE_FILE)["backed_up"], {"k": expected}
                )
        self.assertFalse((self.root / records.BACKED_UP_LOG).exists())
        self.assertEqual(
            storage.read_json(self.root / records.STATE_FILE)["backed_up"], {"k": expected}
        )

    def test_a_failed_restore_removes_its_pages(self):
        ctx, writer = context(self.root)
        write_page(self.inbox() / "a0-p0.json.gz", {"hands": [{"hand_id": "H1-0"}]})
        (self.inbox() / "a0-p1.json.gz").write_bytes(b"\x1f\x8b not really")
        write_page(self.inbox() / "a0-p2.json.gz", {"hands": [{"hand_id": "H1-2"}]})
        files = [
            {"path": str(self.inbox() / f"a0-p{p}.json.gz"), "account_key": "k"} for p in range(3)
        ]
        backup.restore(ctx, {"files": files}, False)
        self.assertEqual(writer.events[-1]["event_code"], "backup_restore_failed")
        self.assertEqual(list(self.inbox().iterdir()), [])

    def test_a_page_that_is_not_gzip_json_fails_the_restore(self):
        ctx, writer = context(self.root)
        (self.inbox() / "a0-p0.json.gz").write_bytes(b"\x1f\x8b not really")
        backup.restore(
            ctx,
            {"files": [{"path": str(self.inbox() / "a0-p0.json.gz"), "account_key": "k"}]},
            False,
        )
        last = writer.events[-1]
        self.assertEqual(
            (last["event_code"], last["message_args"]),
            ("backup_restore_failed", {"code": "BAD_FILE"}),
        )
        self.assertFalse(backup.backup_status(ctx, {})["restoring"])

    def test_files_outside_the_inbox_or_badly_named_are_refused(self):
        ctx, writer = context(self.root)
        write_page(self.root / "cloud" / "notes-in" / "x.json.gz", {})
        write_page(self.inbox() / "x.json", {})
        for path in (
            self.root / "cloud" / "notes-in" / "x.json.gz",
            self.inbox() / "x.json",
            self.inbox() / "missing.json.gz",
            self.inbox() / ".." / "restore-in" / ".." / "notes-in" / "x.json.gz",
            "x.json.gz",
        ):
            with self.subTest(path=path):
                with self.assertRaises(MethodError):
                    backup.restore(ctx, {"files": [{"path": str(path), "account_key": "k"}]}, False)
        self.assertEqual(writer.events, [])

    def test_a_second_restore_waits_for_the_first(self):
        ctx, _ = context(self.root)
        write_page(self.inbox() / "a.json.gz", {"hands": []})
        state = records.cloud_state(ctx)
        state.restoring = True
        with self.assertRaises(MethodError) as caught:
            backup.restore(
                ctx,
                {"files": [{"path": str(self.inbox() / "a.json.gz"), "account_key": "k"}]},
                False,
            )
        self.assertEqual(caught.exception.error_code, "RESTORE_RUNNING")

    def test_a_restore_waits_for_a_collection_at_work(self):
        for job_state, refused in (
            ("downloading", True),
            ("importing", True),
            ("pausing", True),
            ("paused", False),
            ("interrupted", False),
            ("needs_user", False),
            ("completed", False),
            (None, False),
        ):
            with self.subTest(job_state=job_state):
                ctx, writer = context(self.root)
                ctx.live.job = None if job_state is None else {"job_id": "j", "state": job_state}
                write_page(self.inbox() / "a.json.gz", {"hands": []})
                files = {"files": [{"path": str(self.inbox() / "a.json.gz"), "account_key": "k"}]}
                if refused:
                    with self.assertRaises(MethodError) as caught:
                        backup.restore(ctx, files, False)
                    self.assertEqual(caught.exception.error_code, "JOB_RUNNING")
                    self.assertEqual(writer.events, [])
                else:
                    backup.restore(ctx, files, False)
                    self.assertEqual(writer.events[-1]["event_code"], "backup_restore_finished")
                self.assertFalse(backup.restore_running(ctx))

    def test_collections_wait_while_a_restore_runs(self):
        ctx, _ = context(self.root)
        records.cloud_state(ctx).restoring = True
        calls: list[tuple[Callable, dict]] = [
            (collect.start, {"mode": "new"}),
            (collect.resume, {"job_id": "job-1"}),
            (collect.recheck, {}),
            (collect.results, {}),
            (zip_method.import_files, {"paths": [str(self.root / "hands.zip")]}),
        ]
        for method, params in calls:
            with self.subTest(method=method.__name__):
                with self.assertRaises(MethodError) as caught:
                    method(ctx, params)
                self.assertEqual(
                    (caught.exception.error_code, caught.exception.message_key),
                    ("RESTORE_RUNNING", "error.restore_running"),
                )
        records.cloud_state(ctx).restoring = False
        with self.assertRaises(MethodError) as caught:
            collect.recheck(ctx, {})
        self.assertEqual(caught.exception.error_code, "NOTHING_TO_RECHECK")

    def test_the_restore_is_over_before_its_last_event_is_written(self):
        for page, last in (
            (b"\x1f\x8b broken", "backup_restore_failed"),
            (None, "backup_restore_finished"),
        ):
            with self.subTest(last=last):
                ctx, writer = context(self.root)
                running_at_write: list[bool] = []
                written = writer.write_line

                def write_line(line):
                    running_at_write.append(backup.restore_running(ctx))
                    return written(line)

                writer.write_line = write_line
                path = self.inbox() / "a0-p0.json.gz"
                if page is None:
                    write_page(path, {"hands": [{"hand_id": "H1-0"}]})
                else:
                    path.write_bytes(page)
                backup.restore(ctx, {"files": [{"path": str(path), "account_key": "k"}]}, False)
                self.assertEqual(writer.events[-1]["event_code"], last)
                self.assertEqual((running_at_write[0], running_at_write[-1]), (True, False))


OPPONENTS = {
    ("fishy", "GGPOKER"): SimpleNamespace(
        type="fish",
        seats=[
            SimpleNamespace(
                position="BB",
                line="C",
                flags={"vpip"},
                net_bb=-3.0,
                eff_stack_bb=20.0,
                pf_sit="vs_open",
                cards=None,
            ),
        ],
    ),
    ("rock", "NATURAL8"): SimpleNamespace(type="nit", seats=[]),
}


@mock.patch.object(notes_requests, "_opponent_hands", lambda ctx: OPPONENTS)
class NotesRequestTest(Temp):
    def test_prepare_sent_import(self):
        ctx, writer = context(self.root)
        asked = [
            {"nickname": "fishy", "brand": "GGPOKER"},
            {"nickname": "rock", "brand": "NATURAL8"},
        ]
        prepared = notes_requests.request_prepare(ctx, {"opponents": asked})
        self.assertTrue(records.is_installation_id(prepared["request_id"]))
        self.assertEqual(prepared["details"], asked)
        path = Path(prepared["path"])
        self.assertEqual(path.parent, self.root / "cloud" / "notes-out")
        body = read_gzip_json(path)
        self.assertEqual(body["request_id"], prepared["request_id"])
        self.assertEqual([len(o["hands"]) for o in body["opponents"]], [1, 0])

        listed = notes_requests.requests(ctx, {})
        self.assertEqual(Path(listed["in_dir"]), self.root / "cloud" / "notes-in")
        self.assertEqual([r["status"] for r in listed["requests"]], ["prepared"])

        notes_requests.request_sent(ctx, {"request_id": prepared["request_id"]})
        self.assertFalse(path.exists())
        inbox = self.root / "cloud" / "notes-in" / f"{prepared['request_id']}.json.gz"
        write_page(
            inbox,
            {
                "data": {
                    "notes": [
                        {"nickname": "fishy", "brand": "GGPOKER", "short": "FISH · calls too much"},
                        {"nickname": "someone", "brand": "GGPOKER", "short": "REG"},
                    ]
                }
            },
        )
        answer = notes_requests.request_import(
            ctx, {"files": [str(inbox)], "request_id": prepared["request_id"]}
        )
        self.assertEqual(answer, {"imported": 1, "queued": 1})
        self.assertFalse(inbox.exists())
        last = writer.events[-1]
        self.assertEqual(
            (last["event_code"], last["message_key"], last["message_args"]),
            ("notes_imported", "activity.notes_imported", {"count": 2}),
        )
        stored = storage.read_json(self.root / records.STATE_FILE)["ai_notes"]
        self.assertEqual(stored["fishy\u0000GGPOKER"]["note_hands"], 1)  # his hands when it arrived
        self.assertIsNone(stored["someone\u0000GGPOKER"]["note_hands"])  # not known here

        again, _ = context(self.root)  # kept across a restart
        [item] = notes_requests.requests(again, {})["requests"]
        self.assertEqual(item["status"], "sent")
        self.assertIsNotNone(item["imported_at"])
        self.assertIsNone(item["import_error"])

    def test_a_bad_notes_page_is_recorded_so_it_is_not_fetched_again(self):
        ctx, writer = context(self.root)
        prepared = notes_requests.request_prepare(
            ctx, {"opponents": [{"nickname": "rock", "brand": "NATURAL8"}]}
        )
        notes_requests.request_sent(ctx, {"request_id": prepared["request_id"]})
        inbox = self.root / "cloud" / "notes-in" / "n.json.gz"
        write_page(inbox, {"data": {"no_notes": True}})
        answer = notes_requests.request_import(
            ctx, {"files": [str(inbox)], "request_id": prepared["request_id"]}
        )
        self.assertEqual(answer, {"imported": 0, "queued": 0})
        [item] = notes_requests.requests(ctx, {})["requests"]
        self.assertEqual(item["import_error"], "BAD_FILE")
        self.assertIsNone(item.get("imported_at"))
        last = writer.events[-1]
        self.assertEqual(
            (last["event_code"], last["message_args"]), ("notes_import_failed", {"count": 1})
        )

    def test_discard_removes_an_unsent_request_and_its_file(self):
        ctx, _ = context(self.root)
        prepared = notes_requests.request_prepare(
            ctx, {"opponents": [{"nickname": "rock", "brand": "NATURAL8"}]}
        )
        notes_requests.request_discard(ctx, {"request_id": prepared["request_id"]})
        self.assertFalse(Path(prepared["path"]).exists())
        self.assertEqual(notes_requests.requests(ctx, {})["requests"], [])
        with self.assertRaises(MethodError):
            notes_requests.request_discard(ctx, {"request_id": prepared["request_id"]})

    def test_a_request_over_the_size_limit_is_refused_and_nothing_is_left(self):
        ctx, _ = context(self.root)
        with mock.patch.object(notes_requests, "NOTES_REQUEST_MAX", 10):
            with self.assertRaises(MethodError) as caught:
                notes_requests.request_prepare(
                    ctx, {"opponents": [{"nickname": "rock", "brand": "NATURAL8"}]}
                )
        self.assertEqual(caught.exception.error_code, "NOTES_PAYLOAD_TOO_LARGE")
        self.assertEqual(list((self.root / "cloud" / "notes-out").iterdir()), [])
        self.assertEqual(notes_requests.requests(ctx, {})["requests"], [])

    def test_bad_opponent_lists_are_refused(self):
        ctx, _ = context(self.root)
        for opponents in ([], "rock", [{"nickname": "rock"}], [{"nickname": "", "brand": "X"}]):
            with self.subTest(opponents=opponents):
                with self.assertRaises(MethodError):
                    notes_requests.request_prepare(ctx, {"opponents": opponents})


class ThroughTheWorkerTest(WorkerTestCase, unittest.TestCase):
    def test_identity_and_usage_events_outlive_the_worker(self):
        worker = self.start_worker()
        first = worker.call("cloud.identity")
        self.assertTrue(first["ok"], first)
        installation_id = first["result"]["installation_id"]
        self.assertTrue(
            worker.call(
                "telemetry.record", {"name": "screen_opened", "props": {"screen": "hands"}}
            )["ok"]
        )
        self.assertEqual(worker.close(), 0)

        worker = self.start_worker()
        self.assertEqual(
            worker.call("cloud.identity")["result"]["installation_id"], installation_id
        )
        events = worker.call("telemetry.take", {"max": 100})["result"]["events"]
        self.assertEqual(
            [(e["name"], e["props"]) for e in events], [("screen_opened", {"screen": "hands"})]
        )
        self.assertTrue(worker.call("telemetry.ack", {"event_ids": [events[0]["event_id"]]})["ok"])
        self.assertEqual(worker.call("telemetry.take", {"max": 100})["result"]["events"], [])
        self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
