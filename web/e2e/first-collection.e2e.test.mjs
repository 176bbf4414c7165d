// End-to-end test of a new user's first collection in the real program, with
// the stand-in worker's "first_run" demo (no account, Safari closed, no
// analysis) on a fresh data root of its own: onboarding's login, a collection
// to its end, its result, the hands list, overview and sidebar agreeing on
// the collected hands; then the program starts again, the user logs in and
// finds the same hands, coverage and last collection. The worker's login and
// job steps are held and let go through its control file. Needs what
// shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/first-collection.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-first-collection.log
// and screenshots of the window to test-artifacts/e2e-first-collection-*.png.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { writeControl } from "../testing/standinControl.mjs";
import { ProgramSession, e2eRequirements, handCount, runFolders, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 900_000;
const TEST_MS = 360_000;
const SHOWN_MS = 90_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-first-collection.log" });

// A data root and user folders of this run only; the worker plays "first_run".
const { dataRoot } = runFolders("first-collection", "first_run");
const HELD = { hold: true };

// ---- page helpers ----

const go = (hash) => app.go(hash);
const shown = (what, script, args = []) => app.shown(what, script, args, SHOWN_MS);
const screenshot = (name, t) => app.saveScreenshot(`first-collection-${name}`, t);

const clickButton = (text, scope) => app.clickButton(text, scope, SHOWN_MS);
const textShown = (selector, pattern) => app.textShown(selector, pattern, SHOWN_MS);

/** The hand count of a screen's subtitle once its data is in. */
const subtitleHands = (page) =>
  until(`the hand count of .${page}`, SHOWN_MS, async () =>
    handCount(await app.textOf(`.${page} .page-head .subtitle`)),
  );

/** The collected hands as the hands list, the overview and the sidebar show them. */
async function shownHands() {
  await go("#/hands");
  await app.routeLike(/^#\/hands/, SHOWN_MS);
  const list = await app.handsListTotal(SHOWN_MS);
  await go("#/overview");
  const overview = await subtitleHands("ov-page");
  const sidebar = await until("the sidebar's hand count", SHOWN_MS, async () =>
    handCount(await app.textOf(".account-switch .account-meta")),
  );
  return { list, overview, sidebar };
}

/**
 * The account card of the data library: its hands, dates and named share as
 * shown (its last collection reads "Today …" on the day only: the time itself
 * is compared as the worker reports it).
 */
async function libraryCard() {
  await go("#/library");
  return shown(
    "the account card of the data library",
    `const card = document.querySelector(".lib-account[aria-label=LotusPond]");
     if (card === null) return null;
     return [...card.querySelectorAll(".kv")].map((e) => e.textContent.trim())
       .filter((row) => !row.startsWith("Last collected")).join(" | ");`,
  );
}

/** The account as the worker reports it. */
async function workerAccount() {
  const answer = await app.workerRequest("app.snapshot");
  assert.equal(answer.ok, true, JSON.stringify(answer));
  return answer.result.accounts.find((a) => a.nickname === "LotusPond");
}

if (missing.length > 0 && required) {
  describe("a new user's first collection in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("a new user's first collection in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    let collected;

    sessionForTheFile(app, WHOLE_FILE_MS, { beforeOpen: () => writeControl(dataRoot, HELD) });

    it("logs in, collects and shows the same hands everywhere", { timeout: TEST_MS }, async (t) => {
      await textShown(".onboarding .ob-title", /^Welcome to Feltcompass$/);
      await clickButton("Connect PokerCraft");
      // The user logs in; the worker identifies the new nickname.
      writeControl(dataRoot, {});
      await textShown(".onboarding .ob-title", /^You are connected$/);
      writeControl(dataRoot, HELD);
      await clickButton("Choose hands to collect");
      await app.routeLike(/^#\/collect$/, SHOWN_MS);

      writeControl(dataRoot, { hold: true, until: "end" });
      await clickButton("Get new hands", ".lead-card");
      await textShown(".collect-result h1", /^Collection (complete|finished)$/);
      const imported = Number(
        (
          await shown(
            "the imported hands tile",
            `return [...document.querySelectorAll(".collect-result .stat")]
               .find((s) => s.querySelector(".l")?.textContent === "Hands imported")?.querySelector(".v")?.textContent ?? null;`,
          )
        ).replace(/\D/g, ""),
      );
      assert.ok(imported > 0, "the collection imported hands");
      await textShown(".collect-result .banner.good", /The analysis is updated and verified/);
      assert.equal(await app.execute('return document.querySelector(".collect-result .banner.warn") === null;'), true);
      await screenshot("result", t);

      const hands = await shownHands();
      assert.deepEqual(hands, { list: imported, overview: imported, sidebar: imported });
      await screenshot("overview", t);
      const account = await workerAccount();
      assert.equal(account.coverage.hands, imported);
      assert.ok(account.coverage.last_collected_at, "the collection's time is kept");
      collected = { hands, coverage: account.coverage, card: await libraryCard() };
      await screenshot("library", t);
    });

    it("finds the same hands after the program starts again and the user logs in", { timeout: TEST_MS }, async (t) => {
      assert.ok(collected, "the first test collected hands");
      await app.close();
      writeControl(dataRoot, HELD);
      await app.open();
      await go("#/collect");
      await clickButton("I've opened PokerCraft — check");
      writeControl(dataRoot, {});
      await textShown(".lead-card .lead-card-title", /^LotusPond/);
      writeControl(dataRoot, HELD);
      await screenshot("logged-in-again", t);

      assert.deepEqual(await shownHands(), collected.hands);
      const account = await workerAccount();
      assert.equal(account.active, true);
      assert.deepEqual(account.coverage, collected.coverage);
      assert.equal(await libraryCard(), collected.card);
      await screenshot("library-again", t);
    });
  });
}
