"""zip.inspect and zip.import against small archives made here: ready, damaged, a copy of
the same hands, another owner, an All-in or Fold archive and files that are no archive."""

import os
import tempfile
import unittest
import zipfile
from pathlib import Path
from unittest import mock

from tfworker.zip_archives import read_archive

from .support import WorkerTestCase


def history(owner: str, ids, table: str = "Daily Hyper $10") -> str:
    hands = []
    for hand_id in ids:
        hands.append(
            f"Poker Hand #{hand_id}: Tournament #77, {table} Hold'em No Limit"
            " - Level1(10/20) - 2026/03/14 18:02:11\n"
            f"Seat 1: {owner} (1,500 in chips)\nSeat 2: 5f3a2c (1,500 in chips)\n"
            f"*** HOLE CARDS ***\nDealt to {owner} [Ah Kd]\nDealt to 5f3a2c \n\n"
        )
    return "".join(hands)


def write_zip(path: Path, members: dict) -> str:
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in members.items():
            archive.writestr(name, text)
    return str(path)


def damage(path: str) -> None:
    """Flips a byte of the first member's data, so its CRC no longer matches."""
    with zipfile.ZipFile(path) as archive:
        info = archive.infolist()[0]
    data = bytearray(Path(path).read_bytes())
    start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
    data[start + 2] ^= 0xFF
    Path(path).write_bytes(bytes(data))


def truncate(path: str) -> None:
    """Cuts the archive short, as a download that did not end."""
    data = Path(path).read_bytes()
    Path(path).write_bytes(data[: len(data) * 2 // 3])


def join(path: Path, *parts: str) -> str:
    """The files one after another in one file."""
    path.write_bytes(b"".join(Path(part).read_bytes() for part in parts))
    return str(path)


def lock(path: str) -> None:
    """Marks every member as locked with a password (its data is then what a reader cannot use)."""
    data = bytearray(Path(path).read_bytes())
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        directory = archive.start_dir
    for info in infos:
        data[info.header_offset + 6] |= 0x1  # the local header's flags
    at = directory
    while data[at : at + 4] == b"PK\x01\x02":
        data[at + 8] |= 0x1  # the directory entry's flags
        name, extra, comment = (
            int.from_bytes(data[at + k : at + k + 2], "little") for k in (28, 30, 32)
        )
        at += 46 + name + extra + comment
    Path(path).write_bytes(bytes(data))


class ArchiveFiles:
    def make(self, folder: Path) -> dict:
        files = {
            "ready": write_zip(
                folder / "lotus.zip", {"GG1.txt": history("LotusPond", ["A1", "A2", "A3"])}
            ),
            "copy": write_zip(
                folder / "lotus-again.ZIP", {"x/GG1.txt": history("LotusPond", ["A1", "A2", "A3"])}
            ),
            "other": write_zip(
                folder / "stranger.zip", {"h.txt": history("SomeoneElse", ["B1", "B2"])}
            ),
            "second_account": write_zip(
                folder / "mekong.zip", {"h.txt": history("MekongTide", ["M1"])}
            ),
            "aof": write_zip(
                folder / "aof.zip",
                {"h.txt": history("LotusPond", ["F1", "F2"], "All-in or Fold $1")},
            ),
            "no_history": write_zip(
                folder / "photos.zip", {"a.jpg": "not text", "readme.txt": "hello"}
            ),
        }
        damaged = write_zip(
            folder / "damaged.zip", {"h.txt": history("LotusPond", ["C1", "C2", "C3", "C4"]) * 3}
        )
        damage(damaged)
        files["corrupt"] = damaged
        files["truncated"] = write_zip(
            folder / "cut.zip", {"h.txt": history("LotusPond", ["T1", "T2"]) * 50}
        )
        truncate(files["truncated"])
        files["encrypted"] = write_zip(
            folder / "locked.zip", {"h.txt": history("LotusPond", ["E1", "E2"])}
        )
        lock(files["encrypted"])
        files["empty"] = write_zip(folder / "empty.zip", {})
        # Two archives joined into one file: zipfile would read the second one's alone.
        files["joined"] = join(
            folder / "joined.zip",
            write_zip(folder / "part1.zip", {"h.txt": history("LotusPond", ["J1", "J2"])}),
            write_zip(folder / "part2.zip", {"h.txt": history("LotusPond", ["J3"])}),
        )
        files["joined_empty"] = join(folder / "joined-empty.zip", files["ready"], files["empty"])
        files["joined_cut"] = join(folder / "joined-cut.zip", files["ready"], files["truncated"])
        # The same hands listed twice, and a hand in two members: each counts once.
        files["repeats"] = write_zip(
            folder / "repeats.zip",
            {
                "1.txt": history("LotusPond", ["R1", "R2", "R1"]),
                "2.txt": history("LotusPond", ["R2", "R3"]),
            },
        )
        not_zip = folder / "fake.zip"
        not_zip.write_text("just text")
        files["not_zip"] = str(not_zip)
        files["folder"] = str(folder)
        files["missing"] = str(folder / "gone.zip")
        return files


class ReadArchiveTest(ArchiveFiles, unittest.TestCase):
    def test_what_each_file_is(self):
        with tempfile.TemporaryDirectory() as tmp:
            files = self.make(Path(tmp))
            fifo = Path(tmp) / "pipe.zip"
            os.mkfifo(fifo)
            cases = [
                ("ready", "ready", 3, "LotusPond", False),
                ("other", "ready", 2, "SomeoneElse", False),
                ("aof", "ready", 2, "LotusPond", True),
                ("corrupt", "corrupt", None, None, False),
                ("truncated", "corrupt", None, None, False),
                ("encrypted", "corrupt", None, None, False),
                ("empty", "existing", 0, None, False),
                ("joined", "corrupt", None, None, False),
                ("joined_empty", "corrupt", None, None, False),
                ("joined_cut", "corrupt", None, None, False),
                ("repeats", "ready", 3, "LotusPond", False),
                ("no_history", "unreadable", None, None, False),
                ("not_zip", "unreadable", None, None, False),
                ("folder", "unreadable", None, None, False),
                ("missing", "unreadable", None, None, False),
            ]
            for key, status, hands, owner, aof in cases:
                with self.subTest(key):
                    archive = read_archive(files[key])
                    seen = (archive.status, archive.hands, archive.nickname, archive.aof)
                    self.assertEqual(seen, (status, hands, owner, aof))
            # A named pipe is not read (and does not hold the worker).
            self.assertEqual(read_archive(str(fifo)).status, "unreadable")

    def test_reading_stops_at_the_size_limits(self):
        with tempfile.TemporaryDirectory() as tmp:
            two = write_zip(
                Path(tmp) / "two.zip",
                {"1.txt": history("N", ["A1"]), "2.txt": history("N", ["A2"])},
            )
            size = len(history("N", ["A1"]).encode())
            for limit, value in (("MEMBER_MAX_BYTES", size - 1), ("ARCHIVE_MAX_BYTES", 64)):
                with self.subTest(limit), mock.patch(f"tfworker.zip_archives.{limit}", value):
                    self.assertEqual(read_archive(two).status, "unreadable")
            with mock.patch("tfworker.zip_archives.TOTAL_MAX_BYTES", 2 * size - 1):
                self.assertEqual(read_archive(two).status, "unreadable")
            with mock.patch("tfworker.zip_archives.TOTAL_MAX_BYTES", 2 * size):
                self.assertEqual(read_archive(two).hands, 2)
            with mock.patch("tfworker.zip_archives.MEMBERS_MAX", 1):
                self.assertEqual(read_archive(two).status, "unreadable")
            # An export of one file per tournament may well have thousands.
            many = write_zip(
                Path(tmp) / "many.zip", {f"{k}.txt": history("N", [f"M{k}"]) for k in range(5001)}
            )
            self.assertEqual((read_archive(many).status, read_archive(many).hands), ("ready", 5001))

    def test_lines_are_found_across_the_pieces_read(self):
        with tempfile.TemporaryDirectory() as tmp:
            text = (
                "\ufeff"
                + history("Bé Ba", ["A1"])
                + "x" * 5000
                + "\n"
                + history("Bé Ba", ["A2", "A3"], "All-in or Fold $1")
            )
            path = write_zip(Path(tmp) / "h.zip", {"h.txt": text.replace("\n", "\r\n")})
            whole = read_archive(path)
            for chunk in (7, 64, 1000):
                with self.subTest(chunk=chunk), mock.patch(
                    "tfworker.zip_archives.READ_CHUNK", chunk
                ):
                    pieces = read_archive(path)
                    self.assertEqual(
                        (pieces.hand_ids, pieces.nickname, pieces.lines),
                        (whole.hand_ids, whole.nickname, whole.lines),
                    )
            self.assertEqual(
                (whole.hand_ids, whole.nickname, whole.aof), (["A1", "A2", "A3"], "Bé Ba", False)
            )
            self.assertEqual(whole.lines[0].name, "Daily Hyper $10")


class ZipWorkerTest(ArchiveFiles, WorkerTestCase, unittest.TestCase):
    def setUp(self):
        super().setUp()
        self.files = self.make(Path(self._tmp.name))
        self.write_control({"hold": True})
        self.worker = self.start_worker({"TFW_SCENARIO": "connected"})

    def ok(self, method, params):
        answer = self.worker.call(method, params)
        self.assertTrue(answer["ok"], answer)
        return answer["result"]

    def error(self, method, params):
        answer = self.worker.call(method, params)
        self.assertFalse(answer["ok"], answer)
        return answer["error"]

    def test_inspect_gives_one_entry_per_path_in_order(self):
        keys = ["ready", "copy", "other", "corrupt", "not_zip", "no_history"]
        entries = self.ok("zip.inspect", {"paths": [self.files[k] for k in keys]})
        self.assertEqual([e["path"] for e in entries], [self.files[k] for k in keys])
        self.assertEqual(
            [(e["name"], e["hands"], e["status"]) for e in entries],
            [
                ("lotus.zip", 3, "ready"),
                ("lotus-again.ZIP", 3, "existing"),
                ("stranger.zip", 2, "unassigned"),
                ("damaged.zip", None, "corrupt"),
                ("fake.zip", None, "unreadable"),
                ("photos.zip", None, "unreadable"),
            ],
        )
        self.assertEqual(entries[0]["owner"], {"nickname": "LotusPond", "evidence": "session"})
        self.assertIsNone(entries[2]["owner"])

    def test_other_requests_are_answered_while_archives_are_read(self):
        paths = [self.files["ready"], self.files["repeats"], self.files["truncated"]]
        for method, answered in (
            ("zip.inspect", lambda result: [(e["hands"], e["status"]) for e in result]),
            ("zip.import", lambda result: (result["files"], result["hands"])),
        ):
            with self.subTest(method):
                # The archives wait before they are read, as heavy ones take their time.
                self.write_control({"hold": True, "hold_zip": True})
                self.worker.send(
                    {"v": 1, "id": method, "method": method, "params": {"paths": paths}}
                )
                self.assertEqual(self.ok("app.snapshot", {})["job"], None)
                self.worker.next_message(lambda m: m.get("type") == "heartbeat")
                self.assertFalse([m for m in self.worker.seen if m.get("id") == method])
                self.write_control({"hold": True})
                answer = self.worker.response(method)
                self.assertTrue(answer["ok"], answer)
                expected = (
                    [(3, "ready"), (3, "ready"), (None, "corrupt")]
                    if method == "zip.inspect"
                    else (2, 6)
                )
                self.assertEqual(answered(answer["result"]), expected)

    def hold_commit(self, paths: list[str]) -> None:
        """Sends an import of `paths` that waits, reserved, before its commit."""
        self.write_control({"hold": True, "hold_zip_commit": True})
        self.worker.send({"v": 1, "id": "held", "method": "zip.import", "params": {"paths": paths}})
        self.worker.wait_for_log("zip.import: held before its commit")

    def test_requests_are_answered_while_an_import_is_committed(self):
        self.hold_commit([self.files["ready"], self.files["second_account"]])
        # Nothing of it is shown yet, and nothing else starts meanwhile.
        self.assertIsNone(self.ok("app.snapshot", {})["job"])
        self.assertEqual(
            self.error("zip.import", {"paths": [self.files["ready"]]})["error_code"], "JOB_RUNNING"
        )
        self.assertEqual(self.error("collect.results", {})["error_code"], "JOB_RUNNING")
        self.assertFalse([m for m in self.worker.seen if m.get("id") == "held"])
        self.write_control({"hold": True})
        answer = self.worker.response("held")
        self.assertTrue(answer["ok"], answer)
        self.assertEqual((answer["result"]["files"], answer["result"]["hands"]), (2, 4))
        job = self.ok("app.snapshot", {})["job"]
        self.assertEqual((job["job_id"], job["mode"]), (answer["result"]["job_id"], "zip"))
        self.assertEqual(self.finish_job()["job"]["result"]["hands_imported"], 4)

    def commit_held(self, job_id: str, state: str) -> None:
        """Lets the job go on to its commit, off the state lock, which waits once it has begun;
        meanwhile the job shows `state` and requests are answered."""
        self.write_control({"hold": True, "until": "end", "hold_job_commit": True})
        self.worker.wait_for_log(f"{job_id}: commit held")
        job = self.ok("app.snapshot", {})["job"]
        self.assertEqual((job["job_id"], job["state"]), (job_id, state))
        self.ok("settings.set", {"patch": {"theme": "dark"}})

    def test_requests_are_answered_while_a_job_commits(self):
        starts = {
            "zip": lambda: self.ok("zip.import", {"paths": [self.files["ready"]]}),
            "collection": lambda: self.ok("collect.start", {"mode": "new"}),
        }
        for name, start in starts.items():
            with self.subTest(name):
                before = self.hands_total(self.worker, "1")
                job_id = start()["job_id"]
                self.commit_held(job_id, "building_analysis")
                self.ok("collect.pause", {})
                self.write_control({"hold": True, "until": "end"})
                finished = self.worker.next_message(
                    lambda m: m.get("event_code") == "job_finished" and m["job"]["job_id"] == job_id
                )
                # What it committed is put in place: the pause asked meanwhile came too late.
                self.assertEqual(finished["job"]["state"], "completed")
                imported = finished["job"]["result"]["hands_imported"]
                self.assertGreater(imported, 0)
                self.assertEqual(self.hands_total(self.worker, "1"), before + imported)

    def test_requests_are_answered_while_a_stopped_job_commits(self):
        # (job, what it was doing when the user stopped it for good, every hand imported)
        cases = [
            ("zip", lambda: self.ok("zip.import", {"paths": [self.files["ready"]]}), "at work"),
            ("collection", lambda: self.ok("collect.start", {"mode": "new"}), "paused"),
        ]
        for name, start, stopped_while in cases:
            with self.subTest(name, stopped_while=stopped_while):
                before = self.hands_total(self.worker, "1")
                job_id = start()["job_id"]
                self.write_control({"hold": True, "until": "audit"})
                self.worker.next_message(
                    lambda m: (m.get("job") or {}).get("job_id") == job_id
                    and m["job"]["stage"] == "audit"
                )
                if stopped_while == "paused":
                    self.ok("collect.pause", {})
                    self.write_control({"hold": True, "until": "paused"})
                    self.worker.next_message(lambda m: m.get("event_code") == "job_paused")
                    self.write_control({"hold": True})
                self.ok("collect.cancel", {"job_id": job_id})
                self.commit_held(job_id, "stopping")
                # Asked again while it stops, the stop is the same one.
                self.ok("collect.cancel", {"job_id": job_id})
                self.write_control({"hold": True, "until": "end"})
                cancelled = self.worker.next_message(
                    lambda m: m.get("event_code") == "job_cancelled"
                    and m["job"]["job_id"] == job_id
                )["job"]
                imported = cancelled["counters"]["hands_imported"]
                self.assertGreater(imported, 0)
                self.assertEqual(
                    (cancelled["state"], cancelled["result"]["hands_imported"]),
                    ("cancelled", imported),
                )
                self.assertEqual(self.hands_total(self.worker, "1"), before + imported)
                self.assertEqual(self.ok("app.snapshot", {})["resumable"], [])

    def test_an_import_stopped_before_its_commit_leaves_nothing_behind(self):
        self.hold_commit([self.files["ready"]])
        self.assertEqual(self.worker.close(), 0)
        self.write_control({"hold": True})
        self.worker = self.start_worker({"TFW_SCENARIO": "connected"})
        snap = self.ok("app.snapshot", {})
        self.assertIsNone(snap["job"])
        self.assertEqual(snap["resumable"], [])
        self.assertEqual(
            self.ok("zip.inspect", {"paths": [self.files["ready"]]})[0]["status"], "ready"
        )
        self.assertEqual(self.ok("zip.import", {"paths": [self.files["ready"]]})["hands"], 3)

    def test_closed_input_ends_the_worker_while_archives_are_read(self):
        self.write_control({"hold": True, "hold_zip": True})
        self.worker.send(
            {
                "v": 1,
                "id": "held",
                "method": "zip.inspect",
                "params": {"paths": [self.files["ready"]]},
            }
        )
        self.ok("app.snapshot", {})
        self.assertFalse([m for m in self.worker.seen if m.get("id") == "held"])
        self.assertEqual(self.worker.close(), 0)

    def test_bad_paths_are_refused(self):
        for params in (
            {},
            {"paths": []},
            {"paths": "x.zip"},
            {"paths": [1]},
            {"paths": ["a\0.zip"]},
        ):
            with self.subTest(params=params):
                self.assertEqual(self.error("zip.inspect", params)["error_code"], "BAD_REQUEST")

    def test_import_runs_a_zip_job_and_the_files_are_then_existing(self):
        self.assertEqual(
            self.error("zip.import", {"paths": [self.files["other"], self.files["corrupt"]]})[
                "error_code"
            ],
            "NOTHING_TO_IMPORT",
        )
        started = self.ok("zip.import", {"paths": [self.files["ready"], self.files["other"]]})
        self.assertEqual((started["files"], started["hands"]), (1, 3))
        job = self.ok("app.snapshot", {})["job"]
        self.assertEqual(
            (job["job_id"], job["mode"], job["stage"]), (started["job_id"], "zip", "validate")
        )
        refused = self.error("zip.import", {"paths": [self.files["second_account"]]})
        self.assertEqual(refused["error_code"], "JOB_RUNNING")

        self.write_control({"hold": True, "until": "end"})
        finished = self.worker.next_message(lambda m: m.get("event_code") == "job_finished")
        self.assertEqual(finished["job"]["result"]["hands_imported"], 3)
        self.assertEqual(finished["job"]["mode"], "zip")
        again = self.ok("zip.inspect", {"paths": [self.files["ready"], self.files["copy"]]})
        self.assertEqual([e["status"] for e in again], ["existing", "existing"])

    def hands_total(self, worker, hero: str, **params) -> int:
        answer = worker.call(
            "analysis.get", {"route": "hands", "params": {"hero": hero, "size": 1, **params}}
        )
        self.assertTrue(answer["ok"], answer)
        return answer["result"]["data"]["total"]

    def accounts(self, worker) -> dict:
        snap = worker.call("app.snapshot", {})["result"]
        return {a["nickname"]: a["coverage"] for a in snap["accounts"]}

    def finish_job(self, worker=None):
        self.write_control({"hold": True, "until": "end"})
        return (worker or self.worker).next_message(lambda m: m.get("event_code") == "job_finished")

    def test_every_ready_file_goes_into_its_owners_store_and_the_analysis(self):
        lotus, mekong = "1", "2"
        before = {hero: self.hands_total(self.worker, hero) for hero in (lotus, mekong)}
        coverage = self.accounts(self.worker)
        # What the page was told: both accounts' ready files; the stranger's file waits.
        paths = [self.files["ready"], self.files["other"], self.files["second_account"]]
        entries = self.ok("zip.inspect", {"paths": paths})
        self.assertEqual([e["status"] for e in entries], ["ready", "unassigned", "ready"])
        started = self.ok("zip.import", {"paths": paths})
        self.assertEqual((started["files"], started["hands"]), (2, 4))
        finished = self.finish_job()
        result = finished["job"]["result"]
        self.assertEqual(result["hands_imported"], 4)
        # The job is the first file's owner's: its own total grows by its own hands only.
        self.assertEqual(finished["job"]["account"]["nickname"], "LotusPond")
        self.assertEqual(result["account_total"] - result["account_total_before"], 3)
        self.assertEqual(result["analysis"]["added"], 4)

        self.assertEqual(self.hands_total(self.worker, lotus), before[lotus] + 3)
        self.assertEqual(self.hands_total(self.worker, mekong), before[mekong] + 1)
        # The hands keep the ids of the file.
        self.assertEqual(self.hands_total(self.worker, lotus, q="A2"), 1)
        after = self.accounts(self.worker)
        self.assertEqual(after["LotusPond"]["hands"], coverage["LotusPond"]["hands"] + 3)
        self.assertEqual(after["MekongTide"]["hands"], coverage["MekongTide"]["hands"] + 1)
        self.assertGreaterEqual(after["MekongTide"]["to"], "2026-03-14")
        again = self.ok("zip.inspect", {"paths": paths})
        self.assertEqual([e["status"] for e in again], ["existing", "unassigned", "existing"])

        # A worker started again still has them, in the analysis and in the accounts.
        self.assertEqual(self.worker.close(), 0)
        restarted = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertEqual(self.hands_total(restarted, lotus), before[lotus] + 3)
        self.assertEqual(self.hands_total(restarted, mekong), before[mekong] + 1)
        self.assertEqual(self.accounts(restarted), after)
        snap = restarted.call("app.snapshot", {})["result"]
        self.assertGreaterEqual(
            snap["analysis"]["built_at"], after["LotusPond"]["last_collected_at"]
        )
        statuses = restarted.call("zip.inspect", {"paths": paths})["result"]
        self.assertEqual([e["status"] for e in statuses], ["existing", "unassigned", "existing"])
        self.assertEqual(restarted.close(), 0)

    def test_an_import_stopped_after_importing_keeps_what_it_imported(self):
        lotus, mekong = "1", "2"
        before = {hero: self.hands_total(self.worker, hero) for hero in (lotus, mekong)}
        coverage = self.accounts(self.worker)
        paths = [self.files["ready"], self.files["second_account"]]
        job_id = self.ok("zip.import", {"paths": paths})["job_id"]
        # Paused once every file is imported, then stopped for good.
        self.write_control({"hold": True, "until": "audit"})
        self.worker.next_message(lambda m: (m.get("job") or {}).get("stage") == "audit")
        self.ok("collect.pause", {})
        self.write_control({"hold": True, "until": "paused"})
        self.worker.next_message(lambda m: (m.get("job") or {}).get("state") == "paused")
        self.write_control({"hold": True})
        self.ok("collect.cancel", {"job_id": job_id})
        # What it imported is kept while it is stopping, then it ends.
        self.write_control({"hold": True, "until": "end"})
        cancelled = self.worker.next_message(lambda m: m.get("event_code") == "job_cancelled")[
            "job"
        ]
        result = cancelled["result"]
        self.assertEqual(
            (cancelled["state"], result["hands_imported"], result["analysis"]["added"]),
            ("cancelled", 4, 4),
        )
        self.assertEqual(result["account_total"] - result["account_total_before"], 3)

        after = self.accounts(self.worker)
        self.assertEqual(after["LotusPond"]["hands"], coverage["LotusPond"]["hands"] + 3)
        self.assertEqual(after["MekongTide"]["hands"], coverage["MekongTide"]["hands"] + 1)
        for worker in (self.worker, None):
            if worker is None:
                # The same after a restart: kept, and not to be imported again.
                self.assertEqual(self.worker.close(), 0)
                worker = self.worker = self.start_worker({"TFW_SCENARIO": "connected"})
                self.assertEqual(self.accounts(worker), after)
            self.assertEqual(self.hands_total(worker, lotus), before[lotus] + 3)
            self.assertEqual(self.hands_total(worker, mekong), before[mekong] + 1)
            self.assertEqual(
                [e["status"] for e in self.ok("zip.inspect", {"paths": paths})],
                ["existing", "existing"],
            )

    def test_only_hands_not_imported_before_are_added(self):
        self.ok("zip.import", {"paths": [self.files["ready"]]})
        self.finish_job()
        base = self.hands_total(self.worker, "1")
        # One hand saved before, one listed twice and in two members: each hand counts once.
        overlap = write_zip(
            Path(self._tmp.name) / "more.zip",
            {
                "h.txt": history("LotusPond", ["A3", "A4", "A4"]),
                "i.txt": history("LotusPond", ["A4", "A5"]),
            },
        )
        offered = self.ok("zip.inspect", {"paths": [overlap]})[0]
        self.assertEqual((offered["status"], offered["hands"]), ("ready", 3))
        self.assertEqual(self.ok("zip.import", {"paths": [overlap]})["hands"], 2)
        result = self.finish_job()["job"]["result"]
        self.assertEqual((result["hands_imported"], result["hands_duplicate"]), (2, 1))
        self.assertEqual(self.hands_total(self.worker, "1"), base + 2)

    def test_a_cancelled_import_can_be_made_again(self):
        base = self.hands_total(self.worker, "1")
        job_id = self.ok("zip.import", {"paths": [self.files["ready"]]})["job_id"]
        self.ok("collect.cancel", {"job_id": job_id})
        self.write_control({"hold": True, "until": "end"})
        self.worker.next_message(lambda m: m.get("event_code") == "job_cancelled")
        self.write_control({"hold": True})
        self.assertEqual(
            self.ok("zip.inspect", {"paths": [self.files["ready"]]})[0]["status"], "ready"
        )
        self.assertEqual(self.hands_total(self.worker, "1"), base)
        self.ok("zip.import", {"paths": [self.files["ready"]]})
        self.assertEqual(self.finish_job()["job"]["result"]["hands_imported"], 3)
        self.assertEqual(self.hands_total(self.worker, "1"), base + 3)

    def test_an_unreadable_record_of_imports_is_kept_aside_and_imports_go_on(self):
        self.assertEqual(self.worker.close(), 0)
        kept = self.data_root / "standin" / "scenarios" / "connected" / "zip-imports.json"
        kept.parent.mkdir(parents=True, exist_ok=True)
        kept.write_text("{not json")
        self.worker = self.start_worker({"TFW_SCENARIO": "connected"})
        base = self.hands_total(self.worker, "1")
        self.assertEqual(
            self.ok("zip.inspect", {"paths": [self.files["ready"]]})[0]["status"], "ready"
        )
        self.ok("zip.import", {"paths": [self.files["ready"]]})
        self.finish_job()
        self.assertEqual(self.hands_total(self.worker, "1"), base + 3)
        self.assertEqual((kept.parent / "zip-imports.json.unreadable").read_text(), "{not json")

    def test_a_job_whose_commit_fails_ends_failed(self):
        kept = self.data_root / "standin" / "scenarios" / "connected" / "zip-imports.json"
        # A record of imports that can be neither read, kept aside nor written: folders.
        for folder in (kept, kept.with_name(kept.name + ".unreadable")):
            (folder / "x").mkdir(parents=True)
        job_id = self.ok("zip.import", {"paths": [self.files["ready"]]})["job_id"]
        self.write_control({"hold": True, "until": "end"})
        failed = self.worker.next_message(lambda m: m.get("event_code") == "job_failed")
        self.assertEqual((failed["job"]["job_id"], failed["job"]["state"]), (job_id, "failed"))
        # Nothing is left to hold up the next job.
        self.assertEqual(self.ok("app.snapshot", {})["resumable"], [])
        self.ok("zip.import", {"paths": [self.files["ready"]]})

    def test_all_in_or_fold_archives_are_imported_at_once(self):
        error = self.error("zip.import", {"paths": [self.files["aof"]]})
        self.assertEqual(
            (error["error_code"], error["message_key"], error["message_args"]),
            ("AOF_IMPORTED", "error.aof_imported", {"hands": 2}),
        )
        self.assertIsNone(self.ok("app.snapshot", {})["job"])
        self.assertEqual(
            self.ok("zip.inspect", {"paths": [self.files["aof"]]})[0]["status"], "existing"
        )


class ZipResumeTest(ArchiveFiles, WorkerTestCase, unittest.TestCase):
    def test_an_interrupted_import_resumes_without_the_browser(self):
        files = self.make(Path(self._tmp.name))
        self.write_control({"hold": True})
        # Safari is not open: the import needs no login, when started or when resumed.
        worker = self.start_worker({"TFW_SCENARIO": "browser_closed"})
        job_id = worker.call("zip.import", {"paths": [files["ready"]]})["result"]["job_id"]
        self.assertEqual(worker.close(), 0)
        worker = self.start_worker({"TFW_SCENARIO": "browser_closed"})
        snap = worker.call("app.snapshot", {})["result"]
        self.assertEqual(
            (snap["job"]["state"], snap["browser"]["status"]), ("interrupted", "closed")
        )
        self.assertTrue(worker.call("collect.resume", {"job_id": job_id})["ok"])
        job = worker.call("app.snapshot", {})["result"]["job"]
        self.assertEqual((job["state"], job["issue"]), ("validating", None))
        self.write_control({"hold": True, "until": "end"})
        ended = worker.next_message(lambda m: m.get("event_code") == "job_finished")
        self.assertEqual(ended["job"]["result"]["hands_imported"], 3)
        self.assertEqual(worker.close(), 0)


class CommitWhileTheSetIsReadTest(ArchiveFiles, WorkerTestCase, unittest.TestCase):
    def test_a_job_committed_while_the_analysis_is_read_waits_for_it(self):
        files = self.make(Path(self._tmp.name))
        summary = {"route": "summary", "params": {"hero": "1"}}
        for way, path in (("started", files["ready"]), ("resumed", files["repeats"])):
            with self.subTest(way):
                self.write_control({"hold": True, "hold_analysis": True})
                worker = self.start_worker({"TFW_SCENARIO": "connected"})
                job_id = worker.call("zip.import", {"paths": [path]})["result"]["job_id"]
                if way == "resumed":
                    self.assertEqual(worker.close(), 0)
                    worker = self.start_worker({"TFW_SCENARIO": "connected"})
                    self.assertTrue(worker.call("collect.resume", {"job_id": job_id})["ok"])
                # A question, then the job's commit, come while the set waits to be read.
                worker.send({"v": 1, "id": "asked", "method": "analysis.get", "params": summary})
                worker.wait_for_log("analysis: held before it is read")
                held = {"hold": True, "until": "end", "hold_analysis": True}
                self.write_control({**held, "hold_job_commit": True})
                worker.wait_for_log(f"{job_id}: commit held")
                self.write_control(held)
                job = worker.call("app.snapshot", {})["result"]["job"]
                self.assertEqual((job["job_id"], job["state"]), (job_id, "building_analysis"))
                self.write_control({"hold": True, "until": "end"})
                finished = worker.next_message(lambda m: m.get("event_code") == "job_finished")
                result = finished["job"]["result"]
                self.assertEqual((result["hands_imported"], result["analysis"]["added"]), (3, 3))
                seen = [m for m in worker.seen if m.get("id") == "asked"]
                answer = seen[0] if seen else worker.response("asked")
                self.assertTrue(answer["ok"], answer)
                self.assertEqual(answer["result"]["status"], 200)
                self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
