// End-to-end test of the tournaments and range screens in the real program,
// with the stand-in worker's "connected" demo (two accounts and a verified
// analysis) on a fresh data root of its own: a new user sees which buy-ins
// to play, follows a tournament to its hands, compares his ranges with the
// charts and opens the hands behind a deviation. Needs what
// shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/tournaments.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-tournaments.log and
// screenshots of the window to test-artifacts/e2e-*.png.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { ProgramSession, e2eRequirements, runFolders, sessionForTheFile } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 180_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-tournaments.log" });

// A data root and user folders of this run only; the worker plays "connected".
runFolders("tournaments", "connected");

/** A whole number as the tables show it ("1,234"). */
const wholeNumber = (text) => Number(String(text).replace(/\D/g, ""));

if (missing.length > 0 && required) {
  describe("tournaments and ranges in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("tournaments and ranges in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);

    it("names the buy-ins to play and follows a tournament to its hands", { timeout: TEST_MS }, async (t) => {
      await app.go("#/tournaments");
      const verdict = await app.shown(
        "the buy-in verdict",
        'return document.querySelector(".tn-bd-verdict.good")?.textContent ?? null;',
      );
      t.diagnostic(verdict);
      const said = /^Play more at (.+): ROI \+[\d.,]+% over (\d+) entries\.$/.exec(verdict);
      assert.ok(said, `the play verdict: ${verdict}`);
      // The level it names is a row of the levels' table with that many entries.
      const level = await app.execute(
        `return [...document.querySelectorAll(".tn-bd-table tbody tr")]
          .map((tr) => [...tr.cells].map((td) => td.textContent.trim()))
          .find((cells) => cells[0] === arguments[0]) ?? null;`,
        [said[1]],
      );
      assert.ok(level, `the level ${said[1]} in the table`);
      assert.equal(wholeNumber(level[1]), Number(said[2]));
      await app.saveScreenshot("tournaments", t);

      // The newest entry opens the hands list of exactly its hands.
      const entry = await app.shown(
        "the newest entry",
        `const tr = document.querySelector(".tn-table tbody tr");
        return tr && { name: tr.querySelector(".tn-name strong").textContent, hands: tr.cells[5].textContent };`,
      );
      const hands = wholeNumber(entry.hands.split("/")[0]);
      assert.ok(hands > 0, `${entry.name} has hands`);
      await app.clickShown(
        "the newest entry's link",
        'return document.querySelector(".tn-table tbody tr a.row-open");',
      );
      const route = await app.routeLike(/^#\/hands\?tournament=[^&]+&source=[^&]+&account=\d+$/);
      t.diagnostic(`${entry.name}: ${route}`);
      assert.equal(await app.handsListTotal(), hands, `the hands of ${entry.name}`);
      await app.saveScreenshot("tournament-hands", t);
    });

    it(
      "compares the ranges with the charts and opens the hands behind a deviation",
      { timeout: TEST_MS },
      async (t) => {
        await app.go("#/range");
        await app.clickShown(
          "the charts view",
          'return [...document.querySelectorAll(".rg-page [role=radio]")].find((b) => b.textContent === "Compare with charts") ?? null;',
        );
        await app.routeLike(/^#\/range\?view=charts$/);
        const deviation = await app.shown(
          "the chart's deviations",
          `const tr = document.getElementById("rg-dev-title")?.closest("section")?.querySelector("tbody tr");
        return tr ? { cls: tr.cells[0].textContent.trim(), times: tr.cells[4].textContent } : null;`,
        );
        await app.saveScreenshot("range-charts", t);
        const times = wholeNumber(deviation.times);
        assert.ok(times > 0, "a deviation with hands");
        await app.clickShown(
          "the first deviation",
          // Far down the screen: in view first, as a user scrolls to it.
          `const td = document.getElementById("rg-dev-title").closest("section").querySelector("tbody tr td");
        td.scrollIntoView({ block: "center" });
        return td;`,
        );
        const route = await app.routeLike(/^#\/hands\?chart=[^&]+&cards=[^&]+&hact=[^&]+$/);
        t.diagnostic(`${deviation.cls}: ${route}`);
        assert.match(route, new RegExp(`&cards=${deviation.cls}&`));
        assert.equal(await app.handsListTotal(), times, `the hands of ${deviation.cls} off the chart`);
        await app.saveScreenshot("range-deviation-hands", t);
      },
    );
  });
}
