// End-to-end test of the ICM and Action Profit screens in the real program,
// with the stand-in worker's "connected" demo (two accounts and a verified
// analysis) on a fresh data root of its own: a spot of the ICM list opens its
// hand, whose ICM note gives the same verdict; a cell of the Action Profit
// matrix lists as many decisions as it counts, and one of them opens the
// replayer just before that decision. Needs what shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/spots.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-spots.log and
// screenshots of the window to test-artifacts/e2e-*.png.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { ProgramSession, e2eRequirements, runFolders, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 180_000;
// How long the page may take to show what a step asked for (the worker's
// first Action Profit answer waits for its decision index).
const SHOWN_MS = 120_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-spots.log" });

// A data root and user folders of this run only; the worker plays "connected".
runFolders("spots", "connected");

/** A whole number as the screens show it ("1,234"). */
const wholeNumber = (text) => Number(String(text).replace(/\D/g, ""));

/** What the hand page's ICM note says of its spot, once it is shown. */
const NOTE_FACTS = `const box = document.querySelector(".icm-hand-note");
  if (box === null) return null;
  const text = (selector) => box.querySelector(selector)?.textContent.trim() ?? null;
  return { verdict: text(".pill"), stage: text(".icm-stage"), loss: text(".icm-loss") };`;

/** The rows of the ICM list once it has loaded, each with its hand link and its facts. */
const ICM_ROWS = `const rows = [...document.querySelectorAll(".icm-table tbody tr")];
  if (rows.length === 0 || document.querySelector(".an-page.is-busy, .icm-page.is-busy")) return null;
  return rows.map((tr) => {
    const verdict = tr.querySelector(".icm-cell-verdict .pill")?.textContent.trim() ?? null;
    const stage = tr.querySelector(".icm-stage")?.textContent.trim() ?? null;
    const left = tr.querySelector(".icm-cell-stage")?.textContent.replace(stage ?? "", "").trim() ?? null;
    return { href: tr.querySelector("a.row-open")?.getAttribute("href") ?? null, verdict, stage, left,
      loss: tr.querySelector(".icm-loss")?.textContent.trim() ?? null };
  });`;

if (missing.length > 0 && required) {
  describe("ICM and Action Profit in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("ICM and Action Profit in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);

    it("opens a final-table spot's hand, whose ICM note gives the same verdict", { timeout: TEST_MS }, async (t) => {
      await app.go("#/icm");
      // The final table's tile narrows the list to its spots, counted exactly.
      await app.clickShown(
        "the final table's tile",
        'const tile = document.querySelector(".icm-tile.ft"); return tile && !tile.disabled ? tile : null;',
        [],
        SHOWN_MS,
      );
      await app.shown(
        "the final table's tile pressed",
        'return document.querySelector(".icm-tile.ft[aria-pressed=true]");',
        [],
        SHOWN_MS,
      );
      // Every spot of the stage, whatever its verdict.
      await app.clickShown(
        "the filter of every verdict",
        'return [...document.querySelectorAll(".icm-filters .chip")].find((b) => b.textContent.startsWith("All")) ?? null;',
        [],
        SHOWN_MS,
      );
      const rows = await until("the final table's spots", SHOWN_MS, async () => {
        const found = await app.execute(ICM_ROWS);
        return found !== null && found.every((row) => row.stage === "FT") ? found : undefined;
      });
      t.diagnostic(`${rows.length} final-table spots listed`);
      // Players left at the final table are known exactly: no "≈".
      assert.ok(
        rows.every((row) => !row.left.includes("≈")),
        JSON.stringify(rows.map((row) => row.left)),
      );
      await app.saveScreenshot("icm-final-table", t);

      // The costliest mistake first when there is one, else the first spot listed.
      const spot = rows.find((row) => row.loss !== null) ?? rows[0];
      t.diagnostic(`spot: ${JSON.stringify(spot)}`);
      await app.clickShown(
        "the spot's hand link",
        'return document.querySelector(`.icm-table tbody a.row-open[href="${arguments[0]}"]`);',
        [spot.href],
      );
      await app.routeLike(new RegExp(`^${spot.href.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`));
      const note = await app.shown("the hand's ICM note", NOTE_FACTS, [], SHOWN_MS);
      t.diagnostic(`note: ${JSON.stringify(note)}`);
      assert.equal(note.verdict, spot.verdict, "the hand's note gives the list's verdict");
      assert.equal(note.stage, spot.stage);
      assert.equal(note.loss, spot.loss, "and the same money lost");
      await app.saveScreenshot("icm-hand-note", t);
    });

    it(
      "lists as many decisions as a matrix cell counts and opens one just before it",
      { timeout: TEST_MS },
      async (t) => {
        await app.go("#/actionprofit");
        // The busiest cell of the hero's matrix (the flop by default).
        const cell = await app.shown(
          "the matrix's cells",
          `if (document.querySelector(".ap-page.is-busy")) return null;
          const cells = [...document.querySelectorAll(".ap-matrix button.ap-cell")].map((b) => ({
            label: b.getAttribute("aria-label"),
            n: Number((b.querySelector(".ap-cell-n")?.textContent ?? "").replace(/^n\\s*/, "").split("·")[0].replace(/\\D/g, "")),
          }));
          if (cells.length === 0) return null;
          return cells.reduce((best, c) => (c.n > best.n ? c : best));`,
          [],
          SHOWN_MS,
        );
        t.diagnostic(`cell: ${cell.label}, n ${cell.n}`);
        assert.ok(cell.n > 0, "a cell with decisions");
        await app.clickShown(
          "the cell",
          'return [...document.querySelectorAll(".ap-matrix button.ap-cell")].find((b) => b.getAttribute("aria-label") === arguments[0]) ?? null;',
          [cell.label],
        );
        await app.routeLike(/^#\/actionprofit\?.*ap_spot=[^&]+.*ap_act=[^&]+/);
        await app.shown(
          "the cell pressed",
          'return [...document.querySelectorAll(".ap-matrix button.ap-cell[aria-pressed=true]")].find((b) => b.getAttribute("aria-label") === arguments[0]) ?? null;',
          [cell.label],
          SHOWN_MS,
        );
        // The occurrences of the selection: "n decisions in h hands".
        const listed = await until("the occurrences of the cell", SHOWN_MS, async () => {
          const seen = await app.execute(
            `if (document.querySelector(".ap-page.is-busy")) return null;
            const sub = document.querySelector(".ap-occ-card .ap-card-head p.muted")?.textContent ?? "";
            const found = /([\\d,]+) decisions? in ([\\d,]+) hands?/.exec(sub);
            const first = document.querySelector(".ap-occ tbody a.row-open");
            return found && first ? { n: found[1], hands: found[2], href: first.getAttribute("href") } : null;`,
          );
          return seen !== null && wholeNumber(seen.n) === cell.n ? seen : undefined;
        });
        t.diagnostic(`occurrences: ${listed.n} decisions in ${listed.hands} hands`);
        assert.ok(wholeNumber(listed.hands) <= cell.n);
        await app.saveScreenshot("action-profit-cell", t);

        // The first occurrence opens its hand in the replayer, one step before the decision.
        const opened = /^#\/hands\/([^?]+)\?at=(\d+)$/.exec(listed.href);
        assert.ok(opened, `an occurrence's link: ${listed.href}`);
        await app.clickShown("the first occurrence", 'return document.querySelector(".ap-occ tbody a.row-open");');
        await app.routeLike(new RegExp(`^#/hands/${opened[1]}\\?at=${opened[2]}$`));
        const before = await app.shown(
          "the replayer before the decision",
          `const step = /(\\d+)\\D+(\\d+)\\s*$/.exec(document.querySelector(".hd-step")?.textContent ?? "");
          const thinking = document.querySelector(".hd-log-thinking")?.textContent ?? null;
          return step && thinking ? { k: Number(step[1]), n: Number(step[2]), thinking } : null;`,
          [],
          SHOWN_MS,
        );
        t.diagnostic(`step ${before.k} of ${before.n}: ${before.thinking}`);
        // The matrix is the hero's: the one to act next is the hero, and one step on his decision is made.
        await app.clickShown(
          "the step forward",
          'return document.querySelector(".hd-controls button[aria-label=\\"Step forward\\"]");',
        );
        const made = await app.shown(
          "the decision made",
          `const step = /(\\d+)\\D+(\\d+)\\s*$/.exec(document.querySelector(".hd-step")?.textContent ?? "");
          const line = document.querySelector(".hd-log-line.current");
          return step && Number(step[1]) === arguments[0] + 1 && line
            ? { hero: line.classList.contains("hero"), name: line.querySelector(".hd-log-name")?.textContent ?? "", text: line.textContent }
            : null;`,
          [before.k],
          SHOWN_MS,
        );
        t.diagnostic(`decision: ${made.text}`);
        assert.ok(made.hero, `the hero's decision: ${made.text}`);
        assert.ok(before.thinking.startsWith(made.name.replace(/\s*\(.*\)$/, "")), `${before.thinking} / ${made.name}`);
        await app.saveScreenshot("action-profit-decision", t);
      },
    );
  });
}
