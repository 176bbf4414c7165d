// End-to-end test of the analysis screens in the real program, with the
// stand-in worker's "connected" demo (two accounts and a verified analysis)
// on a fresh data root of its own. Needs what shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/analysis.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-analysis.log and
// screenshots of the window to test-artifacts/e2e-*.png.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  ELEMENT_KEY,
  ProgramSession,
  e2eRequirements,
  handCount,
  runFolders,
  sessionForTheFile,
  until,
} from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 120_000;
// How long the page may take to show what a step asked for.
const SHOWN_MS = 60_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-analysis.log" });

// A data root and user folders of this run only; the worker plays "connected".
runFolders("analysis", "connected");

// ---- page helpers ----

const go = (route) => app.go(route);
const hash = () => app.hash();

/** Waits until `script` (run in the page) returns something other than null or undefined. */
const shown = (what, script, args = []) => app.shown(what, script, args, SHOWN_MS);

const textOf = (selector) => app.textOf(selector);

/** Waits for the element `script` returns and clicks it the way a user does. */
const click = (what, script, args = []) => app.clickShown(what, script, args, SHOWN_MS);

const clickSelector = (selector) => click(selector, "return document.querySelector(arguments[0]);", [selector]);

/** Clicks the first element of `selector` whose text is `text` (trimmed). */
const clickText = (selector, text) =>
  click(
    `${selector} "${text}"`,
    "return [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]) ?? null;",
    [selector, text],
  );

async function type(selector, text) {
  const element = await shown(selector, "return document.querySelector(arguments[0]);", [selector]);
  await app.session("POST", `/element/${element[ELEMENT_KEY]}/click`, {});
  await app.session("POST", `/element/${element[ELEMENT_KEY]}/value`, { text });
}

/** Presses one key (a WebDriver key code such as "\uE011" for Home) on the focused page. */
async function press(key) {
  await app.session("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: key },
          { type: "keyUp", value: key },
        ],
      },
    ],
  });
  await app.session("DELETE", "/actions");
}
const HOME_KEY = "\uE011";
const END_KEY = "\uE010";
const RIGHT_KEY = "\uE014";

/** A number as the tables show it ("1,234.5", "−3.2"), or null for a dash. */
function shownNumber(text) {
  const cleaned = (text ?? "").replace(/\u2212/g, "-").replace(/[^\d.-]/g, "");
  return cleaned === "" || cleaned === "-" ? null : Number(cleaned);
}

const subtitle = (page) => textOf(`.${page} .page-head .subtitle`);

/** The hand count of a screen's subtitle once its data is in. */
const subtitleHands = (page) =>
  until(`the hand count of .${page}`, SHOWN_MS, async () => handCount(await subtitle(page)));

/** The hands list rows: their hand links and the cells' texts. */
const LIST_ROWS = `return [...document.querySelectorAll(".hd-table tbody tr")].map((tr) => ({
  href: tr.querySelector("a.row-open")?.getAttribute("href") ?? null,
  cells: [...tr.cells].map((td) => td.textContent.trim()),
}));`;

async function listRows() {
  return app.execute(LIST_ROWS);
}

/** The pager's "Page p of n" as [p, n]; a list of one page has no pager ([1, 1]). */
async function pagerOf() {
  const text = await textOf(".hd-pager .num");
  if (text === null) return [1, 1];
  const found = /(\d+)\D+(\d+)/.exec(text);
  assert.ok(found, `pager text ${text}`);
  return [Number(found[1]), Number(found[2])];
}

/** Waits for the hands list of `wantedHash` to show its rows (or its empty state). */
async function hashAndList(wantedHash) {
  await until(`the hash ${wantedHash}`, SHOWN_MS, async () => ((await hash()) === wantedHash ? true : undefined));
  return until(`the rows of ${wantedHash}`, SHOWN_MS, async () => {
    const busy = await app.execute(
      'const l = document.querySelector(".hd-list"); return l === null || l.getAttribute("aria-busy") === "true";',
    );
    if (busy) return undefined;
    const rows = await listRows();
    return rows.length > 0 ? rows : undefined;
  });
}

/** The replayer's step counter as { k, n, text }. */
async function stepOf() {
  const text = await textOf(".hd-step");
  const found = /(\d+)\D+(\d+)\s*$/.exec(text ?? "");
  return found ? { k: Number(found[1]), n: Number(found[2]), text } : undefined;
}

/**
 * Presses a key that always leads to step `k` (Home, End) until the replayer
 * shows it: the replayer listens for keys only once the hand has opened.
 */
const pressForStep = (key, k) =>
  until(`replayer step ${k} after a key`, SHOWN_MS, async () => {
    await press(key);
    const step = await stepOf();
    return step?.k === k ? step : undefined;
  });

const waitForStep = (k) =>
  until(`replayer step ${k}`, SHOWN_MS, async () => {
    const step = await stepOf();
    return step?.k === k ? step : undefined;
  });

/** Saves a picture of the window under test-artifacts/ once the page has painted. */
const screenshot = (name, t) => app.saveScreenshot(name, t);

/** Ends the program and its worker, then starts them again on the same data root. */
async function restart() {
  await app.close();
  await app.open();
}

if (missing.length > 0 && required) {
  describe("analysis screens in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("analysis screens in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);

    it("shows the collected hands alike everywhere, pages and sorts them", { timeout: TEST_MS }, async (t) => {
      await go("#/overview");
      const overviewHands = await subtitleHands("ov-page");
      const sidebarHands = await until("the sidebar's hand count", SHOWN_MS, async () =>
        handCount(await textOf(".account-switch .account-meta")),
      );
      t.diagnostic(`sidebar: ${await textOf(".account-switch .account-text")}`);

      await go("#/hands");
      const firstPage = await hashAndList("#/hands");
      const total = await subtitleHands("hands-page");
      assert.ok(total > 0, "the new user has hands");
      assert.equal(total, sidebarHands, "the list's total is the sidebar's hand count");
      assert.equal(total, overviewHands, "the list's total is the overview's hand count");
      await screenshot("hands-list", t);

      // Paging: page 2 holds other hands, the last page the rest of the total.
      const size = firstPage.length;
      const [, pages] = await pagerOf();
      assert.equal(pages, Math.ceil(total / size), `${total} hands at ${size} a page`);
      assert.ok(pages >= 2, "the demo has more than one page of hands");
      await clickSelector(".hd-pager button:last-of-type");
      const secondPage = await hashAndList("#/hands?page=2");
      assert.deepEqual(await pagerOf(), [2, pages]);
      const firstIds = new Set(firstPage.map((row) => row.href));
      assert.ok(
        secondPage.every((row) => row.href !== null && !firstIds.has(row.href)),
        "page 2 shows none of page 1's hands",
      );
      await go(`#/hands?page=${pages}`);
      const lastPage = await hashAndList(`#/hands?page=${pages}`);
      assert.equal(lastPage.length, total - (pages - 1) * size, "the last page holds the rest");

      // Sorting by the pot, one way and then the other.
      await go("#/hands");
      await hashAndList("#/hands");
      for (const expected of ["descending", "ascending"]) {
        await click(
          "the pot's sort button",
          'return [...document.querySelectorAll(".hd-table thead button.hd-sort")].find((b) => /^Pot/.test(b.textContent)) ?? null;',
        );
        const sorted = await until(`the list sorted by pot, ${expected}`, SHOWN_MS, async () => {
          const found = await app.execute(`
            const ths = [...document.querySelectorAll(".hd-table thead th")];
            const i = ths.findIndex((th) => th.hasAttribute("aria-sort"));
            const list = document.querySelector(".hd-list");
            if (i < 0 || list.getAttribute("aria-busy") === "true") return null;
            return {
              dir: ths[i].getAttribute("aria-sort"),
              label: ths[i].textContent,
              hash: location.hash,
              values: [...document.querySelectorAll(".hd-table tbody tr")].map((tr) => tr.cells[i].textContent),
            };`);
          return found !== null && /^Pot/.test(found.label) && found.dir === expected ? found : undefined;
        });
        t.diagnostic(`${sorted.hash}: ${sorted.values.join(" ")}`);
        assert.match(sorted.hash, /sort=pot/);
        const pots = sorted.values.map(shownNumber).filter((v) => v !== null);
        assert.ok(pots.length > 1, "the sorted page has pots");
        for (let i = 1; i < pots.length; i++) {
          if (expected === "descending") assert.ok(pots[i - 1] >= pots[i], `${pots[i - 1]} before ${pots[i]}`);
          else assert.ok(pots[i - 1] <= pots[i], `${pots[i - 1]} before ${pots[i]}`);
        }
      }
    });

    it("replays a hand step by step to its showdown and pays out the pot", { timeout: TEST_MS }, async (t) => {
      await go("#/hands");
      await hashAndList("#/hands");
      await clickText(".hd-presets button", "Showdowns");
      await until("the showdown view", SHOWN_MS, async () => ((await hash()).includes("showdown") ? true : undefined));
      await hashAndList(await hash());
      await clickSelector(".hd-table tbody tr a.row-open");
      await until("the hand page", SHOWN_MS, async () => (/^#\/hands\/[^/?]+$/.test(await hash()) ? true : undefined));
      const opened = await until("the replayer", SHOWN_MS, stepOf);
      assert.equal(opened.k, opened.n, "the replayer opens at the hand's end");

      // The keys go to both ends; the step button walks the hand.
      await pressForStep(HOME_KEY, 1);
      assert.equal(
        await app.execute(
          'return [...document.querySelectorAll(".hd-seat .pill")].filter((p) => /^Wins/.test(p.textContent)).length;',
        ),
        0,
      );
      await press(RIGHT_KEY);
      await waitForStep(2);
      for (let k = 3; k <= opened.n; k++) {
        await clickSelector('.hd-controls button[aria-label="Step forward"]');
        await waitForStep(k);
      }
      const end = await stepOf();
      assert.match(end.text, /Showdown/, "the last step is the showdown");
      await pressForStep(HOME_KEY, 1);
      await pressForStep(END_KEY, opened.n);

      const table = await app.execute(`return {
        pot: document.querySelector(".hd-pot")?.textContent ?? "",
        wins: [...document.querySelectorAll(".hd-seat .pill")].map((p) => p.textContent).filter((x) => /^Wins/.test(x)),
        log: document.querySelectorAll(".hd-log li, .hd-log tr").length,
        shownHands: document.querySelectorAll(".hd-seat .icards").length,
      };`);
      t.diagnostic(JSON.stringify(table));
      assert.ok(table.wins.length > 0, "a seat wins the pot");
      assert.ok(table.shownHands >= 2, "the hands are shown down");
      const pot = shownNumber(table.pot);
      const paid = table.wins.reduce((sum, text) => sum + shownNumber(text), 0);
      // Each amount is rounded to a tenth of a big blind.
      assert.ok(Math.abs(paid - pot) <= 0.05 * (table.wins.length + 1) + 1e-9, `paid ${paid} bb of a pot of ${pot} bb`);
      await screenshot("hand-showdown", t);
    });

    it("opens exactly the hands the overview's focus asks to review", { timeout: TEST_MS }, async (t) => {
      await go("#/overview");
      const button = await shown(
        "the focus card's review button",
        'return [...document.querySelectorAll(".ov-focus-actions button")].find((b) => /^Review/.test(b.textContent)) ?? null;',
      );
      const label = await app.session("GET", `/element/${button[ELEMENT_KEY]}/text`);
      const wanted = handCount(label);
      assert.ok(wanted > 0, `a count in ${label}`);
      await screenshot("overview", t);
      await app.session("POST", `/element/${button[ELEMENT_KEY]}/click`, {});
      await until("the hands list", SHOWN_MS, async () => ((await hash()).startsWith("#/hands?") ? true : undefined));
      const rows = await hashAndList(await hash());
      t.diagnostic(`${label} opened ${await hash()}`);
      assert.equal(await subtitleHands("hands-page"), wanted, `the list of "${label}"`);
      const [, pages] = await pagerOf();
      if (pages === 1) assert.equal(rows.length, wanted);
    });

    it(
      "keeps a hand's review and an opponent's note when the program starts again",
      { timeout: TEST_MS },
      async (t) => {
        const stamp = new Date().toISOString();
        const handNote = `Jam earlier at this depth (${stamp}).`;
        const opponentNote = `Calls wide on the river (${stamp}).`;

        await go("#/hands?flags=showdown");
        await hashAndList("#/hands?flags=showdown");
        await clickSelector(".hd-table tbody tr a.row-open");
        await until("the replayer", SHOWN_MS, stepOf);
        const handHash = await hash();

        // A tag from the menu, then a note saved when the field loses the focus.
        await clickSelector(".hd-add-tag button");
        const item = await shown("the tag menu", 'return document.querySelector(".hd-tag-menu [role=menuitem]");');
        const tag = await app.session("GET", `/element/${item[ELEMENT_KEY]}/text`);
        await app.session("POST", `/element/${item[ELEMENT_KEY]}/click`, {});
        await shown("the tag saved", 'return document.querySelector(".hd-save-status .st-ok");');
        await type(".hd-note .input", handNote);
        await app.execute("document.activeElement.blur();");
        // The reviewed view reads the note back from the worker.
        await go("#/hands?reviewed=1");
        await shown(
          "the hand's note in the reviewed list",
          "return [...document.querySelectorAll('.hd-table .hd-note-icon')].find((e) => e.title === arguments[0]) ?? null;",
          [handNote],
        );

        // An opponent at the hand's table.
        await go(handHash);
        await clickSelector(".hd-seat-name button.link");
        await until("the opponent page", SHOWN_MS, async () =>
          (await hash()).startsWith("#/players/") ? true : undefined,
        );
        const playerHash = await hash();
        // Clicked again while the card shows no editor: a card still settling may close it.
        await until("the opponent note editor", SHOWN_MS, async () => {
          if ((await app.find(".pl-note-area")) !== null) return true;
          const write = await app.find(".pl-note-card .pl-long-head button.link");
          if (write !== null) await app.session("POST", `/element/${write}/click`, {});
          return undefined;
        });
        await type(".pl-note-area", opponentNote);
        await clickSelector(".pl-note-card .pl-long-foot .btn.primary");
        await shown(
          "the opponent note saved",
          'const p = document.querySelector(".pl-note-card .pl-long .pl-note-text"); return p && p.textContent === arguments[0] ? true : null;',
          [opponentNote],
        );

        await restart();

        await go(handHash);
        const review = await shown(
          "the hand's review after the restart",
          `const note = document.querySelector(".hd-note .input");
         if (note === null) return null;
         return { note: note.value, tags: [...document.querySelectorAll(".hd-mark-list .tag-chip")].map((c) => c.textContent) };`,
        );
        assert.equal(review.note, handNote);
        assert.ok(
          review.tags.some((chip) => chip.includes(tag.trim())),
          `the tag ${tag} among ${JSON.stringify(review.tags)}`,
        );
        await screenshot("hand-review-after-restart", t);

        await go(playerHash);
        const kept = await shown(
          "the opponent note after the restart",
          'return document.querySelector(".pl-note-card .pl-long .pl-note-text")?.textContent ?? null;',
        );
        assert.equal(kept, opponentNote);
        await screenshot("opponent-note-after-restart", t);
      },
    );
  });
}
