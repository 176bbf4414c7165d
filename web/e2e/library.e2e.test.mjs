// End-to-end test of the ZIP import and the data library in the real
// program, with the stand-in worker's "connected" demo (two accounts and a
// verified analysis) on a fresh data root of its own. The file dialog is
// answered by the test build from FC_TEST_OPEN_FILES (copies of the demo
// archives made by standin/bench/make_demo_zips.py); the worker's scripts
// are held and let go through its control file, so nothing here waits on
// the demo's own pace. Needs what shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/library.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-library.log and
// screenshots of the window to test-artifacts/e2e-library-*.png.

import assert from "node:assert/strict";
import { copyFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { writeControl } from "../testing/standinControl.mjs";
import { ProgramSession, REPO_ROOT, e2eRequirements, runFolders, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 240_000;
const SHOWN_MS = 90_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-library.log" });

// A data root and user folders of this run only; the worker plays "connected".
const { runDir, dataRoot } = runFolders("library", "connected");

// What "Choose files…" answers: two accounts' ready files, one of no known
// account and a damaged one, in this order.
const DEMO_ZIPS = path.join(REPO_ROOT, "standin", "worker", "tfworker", "data", "zip_demo");
const CHOSEN = [
  "LotusPond-2026-03-14.zip",
  "MekongTide-2026-03-12.zip",
  "SomeoneElse-2026-03-10.zip",
  "Damaged-2026-03-11.zip",
];
const zipDir = path.join(runDir, "zips");
mkdirSync(zipDir);
for (const name of CHOSEN) copyFileSync(path.join(DEMO_ZIPS, name), path.join(zipDir, name));
process.env.FC_TEST_OPEN_FILES = JSON.stringify(CHOSEN.map((name) => path.join(zipDir, name)));
// Hands in the ready files (LotusPond 24 + 18, MekongTide 15).
const READY_HANDS = 57;

/** Holds the worker's scripts where they are, or lets them run to `until` ("end": their end). */
const hold = (until) => writeControl(dataRoot, { hold: true, ...(until ? { until } : {}) });
hold();

const screenshot = (name, t) => app.saveScreenshot(`library-${name}`, t);

/** Waits for a button whose trimmed text is `text` (inside `scope`) that can be pressed, and presses it. */
const clickButton = (text, scope = "body") =>
  app.clickShown(
    `the button "${text}"`,
    `return [...document.querySelectorAll(arguments[0] + " button")]
       .find((b) => b.textContent.trim() === arguments[1] && !b.disabled) ?? null;`,
    [scope, text],
    SHOWN_MS,
  );

/** Waits until the element of `selector` shows and its text matches `pattern`; answers the text. */
const textShown = (selector, pattern) =>
  until(`${selector} to read ${pattern}`, SHOWN_MS, async () => {
    const text = await app.execute("return document.querySelector(arguments[0])?.textContent.trim() ?? null;", [
      selector,
    ]);
    return text !== null && pattern.test(text) ? text : undefined;
  });

/** The rows of the ZIP table once it lists `count` files: [name, hands, nickname, status]. */
const zipRows = (count) =>
  app.shown(
    `${count} rows in the ZIP table`,
    `const rows = [...document.querySelectorAll(".zip-table tbody tr")].filter((tr) => tr.cells.length === 5);
    if (rows.length !== arguments[0]) return null;
    return rows.map((tr) => [...tr.cells].slice(0, 4).map((td) => td.textContent.trim()));`,
    [count],
    SHOWN_MS,
  );

/** The library's analysis cell of the health strip: its value. */
const analysisCell = () =>
  app.execute(
    `const cell = [...document.querySelectorAll(".lib-strip .lib-cell")]
      .find((c) => c.querySelector(".lib-cell-label")?.textContent === "Analysis");
    return cell?.querySelector(".lib-cell-value")?.textContent.trim() ?? null;`,
  );

if (missing.length > 0 && required) {
  describe("ZIP import and data library in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("ZIP import and data library in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);
    // The hands list's total once the import is in.
    let afterImport;

    it("imports the chosen ZIP files, and the analysis counts their hands", { timeout: TEST_MS }, async (t) => {
      await app.go("#/hands");
      const before = await app.handsListTotal(SHOWN_MS);
      t.diagnostic(`hands before: ${before}`);

      await app.go("#/collect/zip");
      await textShown(".zip-footer-text", /^Nothing ready to import yet\.$/);
      await clickButton("Choose files…");
      const rows = await zipRows(CHOSEN.length);
      assert.deepEqual(rows, [
        ["LotusPond-2026-03-14.zip", "42", "LotusPond", "Valid · ready to import"],
        ["MekongTide-2026-03-12.zip", "15", "MekongTide", "Valid · ready to import · confirmed when imported"],
        [
          "SomeoneElse-2026-03-10.zip",
          "12",
          "Unknown",
          await app.execute('return document.querySelectorAll(".zip-table tbody tr")[2].cells[3].textContent.trim();'),
        ],
        ["Damaged-2026-03-11.zip", "—", "—", "Damaged file (CRC mismatch) · not imported"],
      ]);
      assert.match(rows[2][3], /\S/, "the unassigned file says why it waits");
      const footer = await textShown(".zip-footer-text", /^Will import/);
      assert.match(
        footer,
        new RegExp(
          `^Will import into LotusPond’s store: files 2 · hands ${READY_HANDS}\\. Files waiting for account confirmation \\(1\\)`,
        ),
      );
      await screenshot("zip-inspected", t);

      // Choosing the same files again sends nothing new: the rows stay as they are.
      await clickButton("Choose files…");
      assert.equal((await zipRows(CHOSEN.length)).length, CHOSEN.length);

      await clickButton(`Import ${READY_HANDS} hands`);
      await app.routeLike(/^#\/collect$/, SHOWN_MS);
      await app.shown("the import job", 'return document.querySelector(".collect-run");', [], SHOWN_MS);
      hold("end");
      await textShown("h1", /^Collection complete$/);
      await screenshot("zip-imported", t);
      hold();

      await app.go("#/hands");
      afterImport = await app.handsListTotal(SHOWN_MS);
      assert.equal(afterImport, before + READY_HANDS, "the imported hands are in the analysis");

      // The same files are now in the data: nothing is ready any more.
      await app.go("#/collect/zip");
      await clickButton("Choose files…");
      const again = await zipRows(CHOSEN.length);
      assert.deepEqual(
        again.map((row) => row[3].split(" · ")[0]),
        ["Already in your data", "Already in your data", rows[2][3].split(" · ")[0], "Damaged file (CRC mismatch)"],
      );
      await textShown(".zip-footer-text", /^Nothing ready to import yet\.$/);
      await screenshot("zip-existing", t);
    });

    it(
      "shows the data's health and rebuilds the analysis until it is checked again",
      { timeout: TEST_MS },
      async (t) => {
        await app.go("#/library");
        const verdict = await app.shown(
          "the data health verdict",
          'return document.querySelector(".lib-page .lead-card-title")?.textContent ?? null;',
          [],
          SHOWN_MS,
        );
        t.diagnostic(`verdict: ${verdict}`);
        assert.equal(
          await until("the analysis cell", SHOWN_MS, async () => (await analysisCell()) ?? undefined),
          "Checked",
        );
        await textShown(".lib-analysis .pill", /^Checked against 2 stores$/);
        const builtBefore = await textShown(".lib-analysis p", /built /);
        // The storage card once the worker has measured the data root.
        await app.shown(
          "the storage rows",
          'return document.querySelectorAll(".lib-storage .kv").length >= 6 ? true : null;',
          [],
          SHOWN_MS,
        );
        await screenshot("library", t);

        await clickButton("Rebuild from scratch…", ".lib-analysis");
        await clickButton("Rebuild now", ".lib-analysis");
        await textShown(".lib-analysis .pill", /^Rebuilding$/);
        assert.equal(await analysisCell(), "Rebuilding");
        await screenshot("library-rebuilding", t);

        hold("end");
        await textShown(".lib-analysis .pill", /^Checked against 2 stores$/);
        assert.equal(
          await until("the analysis cell", SHOWN_MS, async () =>
            (await analysisCell()) === "Checked" ? "Checked" : undefined,
          ),
          "Checked",
        );
        const builtAfter = await textShown(".lib-analysis p", /built /);
        t.diagnostic(`${builtBefore} → ${builtAfter}`);
        await screenshot("library-rebuilt", t);
        hold();
      },
    );

    it("still has the imported hands after the program and its worker start again", { timeout: TEST_MS }, async () => {
      assert.ok(afterImport !== undefined, "the import ran");
      await app.close();
      await app.open();
      await app.go("#/hands");
      assert.equal(await app.handsListTotal(SHOWN_MS), afterImport);
      await app.go("#/collect/zip");
      await clickButton("Choose files…");
      const rows = await zipRows(CHOSEN.length);
      assert.deepEqual(
        rows.slice(0, 2).map((row) => row[3].split(" · ")[0]),
        ["Already in your data", "Already in your data"],
      );
    });
  });
}
