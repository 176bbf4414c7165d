"""tournaments over the demo set: each entry row is the hands it opens, and the buy-in levels
carry enough entries for the screen to name one to play and one to avoid."""

import unittest

from tfworker import routes

from .demo_db import demo_database

DB = demo_database()
BANDS = (0, 10, 25, 50, 100, 250)
MEANINGFUL = 30
MEMBERS = {
    "source_id",
    "player_id",
    "tournament_id",
    "name",
    "started",
    "is_bounty",
    "buyin",
    "currency",
    "usd_rate",
    "money_currency",
    "rank",
    "players",
    "hands",
    "total_hands",
    "net_bb",
    "ev_bb",
}


def data(route, **params):
    answer = routes.get(DB, route, params)
    assert answer["status"] == 200, (route, params, answer)
    return answer["data"]


def levels(rows):
    """Entries, cost and prizes per (currency, buy-in band in USD) of the paid entries."""
    out: dict[tuple, list] = {}
    for r in rows:
        if "buy_in" not in r or "profit" not in r:
            continue
        usd = r["cost"] / r["usd_rate"]
        band = max(b for b in BANDS if b <= usd)
        level = out.setdefault((r["money_currency"], band), [0, 0.0, 0.0])
        level[0] += 1
        level[1] += r["cost"]
        level[2] += r.get("prize_won", 0)
    return out


class TournamentsTest(unittest.TestCase):
    def test_a_row_is_the_hands_it_opens(self):
        scopes: list[dict[str, str]] = [
            {},
            {"hero": "2"},
            {"hero": "1", "date_from": "2026-01-10", "stack_max": "25"},
        ]
        for scope in scopes:
            rows = data("tournaments", **scope)
            self.assertTrue(rows)
            self.assertEqual(sum(r["hands"] for r in rows), data("hands", size=1, **scope)["total"])
            for row in rows[:: max(1, len(rows) // 6)]:
                with self.subTest(scope=scope, source=row["source_id"]):
                    self.assertLessEqual(MEMBERS, set(row))
                    listed = data(
                        "hands",
                        size=1,
                        tournament=row["tournament_id"],
                        source=row["source_id"],
                        account=row["player_id"],
                        **scope,
                    )
                    self.assertEqual(listed["total"], row["hands"])
                    self.assertAlmostEqual(listed["net_bb"], row["net_bb"], places=1)
                    self.assertLessEqual(row["hands"], row["total_hands"])
                    if "profit" in row:
                        self.assertAlmostEqual(
                            row["profit"], row["prize_won"] - row["cost"], places=2
                        )
                        self.assertLessEqual(row["bounty_won"], row["prize_won"])

    def test_a_level_to_play_and_one_to_avoid(self):
        meaningful = {
            key: (won - cost) / cost
            for key, (n, cost, won) in levels(data("tournaments")).items()
            if n >= MEANINGFUL
        }
        self.assertTrue(any(roi > 0 for roi in meaningful.values()), meaningful)
        self.assertTrue(any(roi < 0 for roi in meaningful.values()), meaningful)


if __name__ == "__main__":
    unittest.main()
