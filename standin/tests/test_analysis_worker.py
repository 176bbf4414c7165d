"""analysis.get and analysis.post through the worker's protocol, across scenarios and restarts."""

import unittest

from tfworker.data.plan import BATCH_HANDS
from tfworker.demo import jobs

from .support import WorkerTestCase

# Generous: the worker reads its analysis set in the background (about a second) and a
# first request waits for it.
READY = 60.0


class AnalysisWorkerTest(WorkerTestCase, unittest.TestCase):
    def analysis(self, worker, route, params=None, method="analysis.get", timeout=READY):
        key = "body" if method == "analysis.post" else "params"
        worker._next_id += 1
        request_id = f"a{worker._next_id}"
        worker.send(
            {
                "v": 1,
                "id": request_id,
                "method": method,
                "params": {"route": route, key: params or {}},
            }
        )
        message = worker.next_message(
            lambda m: m.get("type") == "response" and m.get("id") == request_id, timeout
        )
        self.assertTrue(message["ok"], message)
        return message["result"]

    def test_first_run_has_no_analysis(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run"})
        for route in ("meta", "hands", "summary", "tournaments", "hand_ids", "hand/HD100000001"):
            with self.subTest(route=route):
                self.assertEqual(
                    self.analysis(worker, route),
                    {"status": 409, "data": {"error": "ANALYSIS_EMPTY"}},
                )
        post = self.analysis(
            worker, "hand/HD100000001/review", {"tags": []}, method="analysis.post"
        )
        self.assertEqual(post["data"]["error"], "ANALYSIS_EMPTY")
        self.assertEqual(
            self.analysis(worker, "no/such/route")["data"], {"error": "unknown endpoint"}
        )
        refused = worker.call("analysis.get", {"params": {}})
        self.assertFalse(refused["ok"])
        self.assertEqual(refused["error"]["error_code"], "BAD_REQUEST")
        refused = worker.call("analysis.get", {"route": "meta", "params": ["lang"]})
        self.assertEqual(refused["error"]["error_code"], "BAD_REQUEST")
        self.assertEqual(worker.close(), 0)

    def test_a_slow_question_holds_up_no_other(self):
        # One question waits (as a slow one would): other questions, the All-in or Fold reads
        # and the snapshot are answered meanwhile.
        self.write_control({"hold_route": "icm"})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        worker.send({"v": 1, "id": "held", "method": "analysis.get", "params": {"route": "icm"}})
        self.assertEqual(self.analysis(worker, "meta")["status"], 200)
        self.assertEqual(self.analysis(worker, "hands", {"size": 1})["status"], 200)
        for method in ("aof.summary", "aof.players", "app.snapshot"):
            with self.subTest(method):
                answer = worker.call(method)
                self.assertTrue(answer["ok"], answer)
        self.assertFalse([m for m in worker.seen if m.get("id") == "held"])
        self.write_control({})
        held = worker.response("held")
        self.assertEqual(held["result"]["status"], 200, held)
        self.assertEqual(worker.close(), 0)

    def test_a_review_survives_a_restart(self):
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        hand_id = self.analysis(worker, "hand_ids", {"hero": "2"})["data"][5]
        saved = self.analysis(
            worker,
            f"hand/{hand_id}/review",
            {"tags": ["cooler"], "note": "Set over set."},
            method="analysis.post",
        )
        self.assertEqual(saved["status"], 200)
        self.assertEqual(worker.close(), 0)

        again = self.start_worker({"TFW_SCENARIO": "connected"})
        hand = self.analysis(again, "hand/" + hand_id)["data"]
        self.assertEqual(hand["review"], {"tags": ["cooler"], "note": "Set over set."})
        marked = self.analysis(again, "hands", {"reviewed": "1"})["data"]
        self.assertEqual([i["id"] for i in marked["items"]], [hand_id])
        self.assertEqual(again.close(), 0)

    def test_an_account_without_analysis(self):
        worker = self.start_worker({"TFW_SCENARIO": "unanalysed_account"})
        snap = worker.call("app.snapshot")["result"]
        heroes = {
            (h["nickname"], h["brand"])
            for h in self.analysis(worker, "meta")["data"]["hero_accounts"]
        }
        outside = [a for a in snap["accounts"] if (a["nickname"], a["brand"]) not in heroes]
        self.assertEqual([a["nickname"] for a in outside], ["SongHuong"])
        self.assertGreater(outside[0]["coverage"]["hands"], 0)
        self.assertNotIn(outside[0]["account_id"], snap["analysis"]["stores"])
        self.assertEqual(worker.close(), 0)

    def test_a_finished_collection_adds_its_hands_to_the_analysis(self):
        self.assertEqual(BATCH_HANDS, jobs.HANDS_NEW)
        # Held until the count before it is taken: the collection may not finish first.
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "collecting"})
        start = worker.call("app.snapshot")["result"]
        lotus = start["accounts"][0]
        before = self.analysis(worker, "hands", {"hero": "1", "size": 1})["data"]["total"]
        self.assertEqual(before, lotus["coverage"]["hands"])
        self.write_control({"hold": True, "until": "end"})
        worker.next_message(lambda m: m.get("event_code") == "job_finished", timeout=READY)
        end = worker.call("app.snapshot")["result"]
        after = self.analysis(worker, "hands", {"hero": "1", "size": 1})["data"]["total"]
        self.assertEqual(after, before + BATCH_HANDS)
        self.assertEqual(end["accounts"][0]["coverage"]["hands"], after)
        everything = self.analysis(worker, "summary")["data"]["hands"]
        self.assertEqual(end["analysis"]["hands_hero"], everything)
        self.assertEqual(
            sum(e["hands"] for e in self.analysis(worker, "tournaments")["data"]), everything
        )
        self.assertEqual(worker.close(), 0)
