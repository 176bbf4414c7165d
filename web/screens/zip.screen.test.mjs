// Screen tests of the ZIP import: the page built and served by Vite, the
// stand-in worker behind the development bridge, Debian's Chromium in
// front. The view works only inside the desktop shell, so the page gets a
// stand-in shell (fakeShell.mjs) whose file dialog answers what the test
// queued and whose drops the test makes; the demo archives are those of
// standin/bench/make_demo_zips.py. The import job is held and let go by the
// test. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";
import { useFakeShell } from "./fakeShell.mjs";
import {
  TEST_MS,
  WEB_DIR,
  handsListTotal,
  openPage,
  settlesTo,
  sharedBrowser,
  shoot,
  until,
  withStack,
} from "./harness.mjs";

const browser = sharedBrowser();

const DEMO_ZIPS = path.resolve(WEB_DIR, "..", "standin", "worker", "tfworker", "data", "zip_demo");
const zip = (name) => path.join(DEMO_ZIPS, name);
const LOTUS = zip("LotusPond-2026-03-14.zip");
const MEKONG = zip("MekongTide-2026-03-12.zip");
const STRANGER = zip("SomeoneElse-2026-03-10.zip");
const DAMAGED = zip("Damaged-2026-03-11.zip");
const SCREENSHOTS = zip("Screenshots.zip");
const AOF = zip("AllinOrFold-2026-03-13.zip");

/** The ZIP view with the stand-in shell, loaded afresh. */
async function openZipView(stack, options = {}) {
  const page = await openPage(browser(), stack, { ...options, hash: "#/collect/zip" });
  await useFakeShell(page.context());
  await page.reload();
  await page.locator(".zip-page .drop").waitFor();
  return page;
}

/** Queues the next file dialog's answer and opens it with the view's button. */
async function choose(page, label, paths) {
  await page.evaluate((answer) => window.__screenShell.picks.push(answer), paths);
  await page.getByRole("button", { name: label }).click();
}

/** The table's rows once it lists `count` files: name, hands, nickname, status text and status class. */
async function rows(page, count) {
  const body = page.locator(".zip-table tbody tr:has(td.zip-status)");
  await page.waitForFunction((n) => document.querySelectorAll(".zip-table tbody td.zip-status").length === n, count);
  return body.evaluateAll((trs) =>
    trs.map((tr) => {
      const cells = [...tr.cells].map((td) => td.textContent.trim());
      const status = tr.querySelector("td.zip-status");
      const tone = ["st-ok", "st-muted", "st-warn", "st-crit"].find((c) => status.classList.contains(c));
      return [cells[0], cells[1], cells[2], tone, cells[4]];
    }),
  );
}

/**
 * Waits for the footer to count the two ready files of LotusPond (57 hands)
 * and `waiting` files that wait for their account's confirmation.
 */
async function footerCounts(page, waiting) {
  const prefix = `Will import into LotusPond’s store: files 2 · hands 57. Files waiting for account confirmation (${waiting}) `;
  await until(
    () => page.locator(".zip-footer-text").textContent(),
    (text) => text.startsWith(prefix),
    "the footer",
  );
}

async function noFailures(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  assert.deepEqual(await page.evaluate(() => window.__screenShell.missing), [], "no native command went missing");
}

describe("ZIP import", () => {
  it(
    "lists chosen and dropped files with their states and imports the ready ones into the analysis",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const hands = await openPage(browser(), stack, { hash: "#/hands" });
        const before = await handsListTotal(hands);
        await hands.context().close();

        const page = await openZipView(stack);
        await page.getByText("No files yet.").waitFor();
        await page.getByText("Nothing ready to import yet.").waitFor();
        assert.equal(await page.getByRole("button", { name: "Import 0 hands" }).isDisabled(), true);

        // A cancelled dialog adds nothing.
        await choose(page, "Choose files…", null);
        await page.waitForFunction(() => window.__screenShell.dialogs.length === 1);
        assert.deepEqual(await page.evaluate(() => window.__screenShell.dialogs[0]), {
          multiple: true,
          directory: false,
          filters: [{ name: "ZIP", extensions: ["zip"] }],
        });
        await page.getByText("No files yet.").waitFor();

        await choose(page, "Choose files…", [LOTUS, MEKONG, STRANGER, DAMAGED, SCREENSHOTS]);
        const listed = await rows(page, 5);
        assert.deepEqual(
          listed.map(([name, count, nick, tone, action]) => [name, count, nick, tone, action]),
          [
            ["LotusPond-2026-03-14.zip", "42", "LotusPond", "st-ok", ""],
            ["MekongTide-2026-03-12.zip", "15", "MekongTide", "st-ok", ""],
            ["SomeoneElse-2026-03-10.zip", "12", "Unknown", "st-warn", "Remove from queue"],
            ["Damaged-2026-03-11.zip", "—", "—", "st-crit", "Download again from PokerCraft"],
            ["Screenshots.zip", "—", "—", "st-crit", "Remove from queue"],
          ],
        );
        // A file of an account that is not logged in is confirmed only when imported.
        const mekongStatus = page.locator(".zip-table tbody tr", { hasText: "MekongTide" }).locator(".zip-status");
        assert.equal((await mekongStatus.textContent()).trim(), "Valid · ready to import · confirmed when imported");
        await footerCounts(page, 1);
        await shoot(page, "zip-inspected-en-light");

        // Files dragged over light the drop zone; a drop of a listed file and a
        // file that is no ZIP adds nothing and ends the highlight.
        await page.evaluate(() => window.__screenShell.hover());
        await page.locator(".drop.dragging").waitFor();
        await shoot(page, "zip-dragging-en-light");
        await page.evaluate((paths) => window.__screenShell.drop(paths), [LOTUS, "/tmp/notes.txt"]);
        await page.locator(".drop:not(.dragging)").waitFor();
        assert.equal((await rows(page, 5)).length, 5);
        // Files dragged away again end the highlight too.
        await page.evaluate(() => window.__screenShell.hover());
        await page.locator(".drop.dragging").waitFor();
        await page.evaluate(() => window.__screenShell.hover(true));
        await page.locator(".drop:not(.dragging)").waitFor();

        // The unassigned file leaves the queue at once: nothing waits any more.
        await page.locator(".zip-table tbody tr", { hasText: "SomeoneElse" }).getByRole("button").click();
        await rows(page, 4);
        await footerCounts(page, 0);

        await page.getByRole("button", { name: "Import 57 hands" }).click();
        await page.waitForFunction(() => location.hash === "#/collect");
        await page.locator(".collect-run").waitFor();
        stack.runUntil("end");
        await page.locator("h1", { hasText: /^Collection complete$/ }).waitFor();
        await shoot(page, "zip-imported-en-light");

        await page.evaluate(() => (location.hash = "#/hands"));
        await settlesTo(() => handsListTotal(page), before + 57, "the analysis counts the imported hands");
        await noFailures(page);
      });
    },
  );

  it("imports All-in or Fold archives at once, in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openZipView(stack, { colorScheme: "dark", locale: "vi-VN" });
      await page.getByText("Chưa có file nào.").waitFor();
      await choose(page, "Chọn file…", [AOF, DAMAGED]);
      await rows(page, 2);
      await shoot(page, "zip-inspected-vi-dark");

      await page.getByRole("button", { name: "Nhập 20 hand" }).click();
      const banner = page.locator(".banner.good");
      await banner.getByText("Đã nhập file ZIP All-in or Fold: 20 hand mới.").waitFor();
      await banner.getByRole("button", { name: "Mở All-in or Fold" }).waitFor();
      // The list is emptied and the view stays.
      await page.getByText("Chưa có file nào.").waitFor();
      assert.equal(await page.evaluate(() => location.hash), "#/collect/zip");
      await shoot(page, "zip-aof-vi-dark");

      // Choosing the same archive again finds it in the data.
      await choose(page, "Chọn file…", [AOF]);
      assert.equal((await rows(page, 1))[0][3], "st-muted");
      await noFailures(page);
    });
  });
});
