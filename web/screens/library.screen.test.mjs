// Screen tests of the data library and the help page: the page built and
// served by Vite, the stand-in worker behind the development bridge,
// Debian's Chromium in front. The "library_health" demo has accounts in
// different health (opponents often unnamed, collected long ago); the
// rebuild is held and let go by the test. Folders are shown through the
// stand-in shell of fakeShell.mjs. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";
import { useFakeShell } from "./fakeShell.mjs";
import {
  SMALLEST_VIEWPORT,
  TEST_MS,
  openPage,
  settled,
  settlesTo,
  sharedBrowser,
  shoot,
  until,
  withStack,
} from "./harness.mjs";

const browser = sharedBrowser();

/** The health strip's cells: label, value and tone. */
function strip(page) {
  return page.locator(".lib-strip .lib-cell").evaluateAll((cells) =>
    cells.map((cell) => ({
      label: cell.querySelector(".lib-cell-label").textContent,
      value: cell.querySelector(".lib-cell-value").textContent.trim(),
      tone: ["good", "warn", "crit"].find((tone) => cell.classList.contains(tone)) ?? "neutral",
    })),
  );
}

describe("data library", () => {
  it(
    "tells the data's health, its payout gaps and storage, and rebuilds the analysis to checked",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "library_health" }, async (stack) => {
        const page = await openPage(browser(), stack, { hash: "#/library" });
        await page.getByRole("heading", { name: "Data library" }).waitFor();
        // ThuyTien names the fewest opponents: the lead card sends the user to collect.
        const lead = page.locator(".lead-card");
        await lead.locator(".lead-card-title", { hasText: /^Only 70\.1% of ThuyTien's hands have every/ }).waitFor();
        await lead.getByRole("button", { name: /collect/i }).waitFor();

        await page.locator(".lib-strip .lib-cell").nth(3).waitFor();
        // The cells fill in as the worker's answers come in.
        const cells = await until(
          () => strip(page),
          (shown) => shown[1]?.value === "Checked" && shown[2]?.tone !== "neutral",
          "the health strip",
        );
        assert.deepEqual(
          cells.map((cell) => cell.label),
          ["Opponent names", "Analysis", "Last collection", "Profit & payouts · 90 days"],
        );
        assert.deepEqual(cells[1], { label: "Analysis", value: "Checked", tone: "good" });
        // The newest collection of any account counts.
        assert.equal(cells[2].tone, "good");

        // One card per account, the logged-in one marked.
        const cards = page.locator(".lib-account");
        await cards.nth(3).waitFor();
        assert.deepEqual(await cards.evaluateAll((all) => all.map((card) => card.getAttribute("aria-label"))), [
          "LotusPond",
          "MekongTide",
          "ThuyTien",
          "CaoNguyen",
        ]);
        await settlesTo(() => cards.filter({ has: page.locator(".pill.good") }).count(), 1, "the accounts logged in");
        await cards.first().locator(".pill.good", { hasText: "Logged in" }).waitFor();

        // Tournaments of the last 90 days without a buy-in: fetched only by the logged-in owner.
        const gaps = page.locator(".lib-gaps");
        await gaps.getByRole("heading", { name: "Profit data still missing" }).waitFor();
        const retries = gaps.getByRole("button", { name: /^Fetch the results of these days/ });
        const states = await retries.evaluateAll((buttons) =>
          buttons.map((b) => [b.closest(".lib-gap").querySelector("strong")?.textContent, b.disabled]),
        );
        for (const [nick, disabled] of states) assert.equal(disabled, nick !== "LotusPond", `${nick}'s retry`);

        // Storage once the worker has measured it.
        const storage = page.locator(".lib-storage");
        await storage.getByText("Account hand stores").waitFor();
        const labels = await storage.locator(".kv .k").allTextContents();
        assert.deepEqual(labels, [
          "Account hand stores",
          "Original ZIP files",
          "Analysis (rebuildable)",
          "Notes, tags and marks",
          "Backups",
          "Folder",
        ]);
        assert.equal(await storage.locator(".lib-path").textContent(), stack.dataRoot);
        await storage.getByText(/^[\d.,]+ GB free on this disk$/).waitFor();
        await settled(page, ".lib-analysis");
        await shoot(page, "library-health-en-light");

        // The rebuild asks first, shows "Rebuilding" until the worker has built
        // the analysis again, then "Checked".
        const analysis = page.locator(".lib-analysis");
        await analysis.getByRole("button", { name: "Rebuild from scratch…" }).click();
        const yes = analysis.getByRole("button", { name: "Rebuild now" });
        await yes.waitFor();
        assert.equal(await yes.evaluate((b) => b === document.activeElement), true, "the confirmation has the focus");
        await yes.click();
        await analysis.locator(".pill", { hasText: "Rebuilding" }).waitFor();
        await page.locator(".lib-strip .lib-cell", { hasText: "Rebuilding" }).waitFor();
        assert.equal(await analysis.getByRole("button", { name: "Rebuild from scratch…" }).isDisabled(), true);
        await shoot(page, "library-rebuilding-en-light");

        stack.runUntil("end");
        await analysis.locator(".pill.good", { hasText: "Checked against 2 stores" }).waitFor();
        await settlesTo(
          () => analysis.getByRole("button", { name: "Rebuild from scratch…" }).isDisabled(),
          false,
          "the rebuild button off",
        );
        assert.deepEqual(page.failures, [], "the page ran without errors");
      });
    },
  );

  it("reads the same in Vietnamese and dark, also as the accounts page", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "library_health" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/accounts", colorScheme: "dark", locale: "vi-VN" });
      await page.getByRole("heading", { name: "Thư viện dữ liệu" }).waitFor();
      await page.locator(".lead-card-title", { hasText: /^Chỉ 70,1% hand của ThuyTien/ }).waitFor();
      await page.locator(".lib-storage").getByText("Kho hand của tài khoản").waitFor();
      await settled(page, ".lib-analysis");
      await shoot(page, "library-health-vi-dark");
      // At the window's smallest size each nickname still reads whole, on one line.
      await page.setViewportSize(SMALLEST_VIEWPORT);
      const nicknames = await page.locator(".lib-account-name strong").evaluateAll((names) =>
        names.map((name) => {
          const text = document.createRange();
          text.selectNodeContents(name);
          return [name.textContent, text.getClientRects().length];
        }),
      );
      assert.ok(nicknames.length > 0, "the accounts have cards");
      assert.deepEqual(
        nicknames.filter(([, lines]) => lines !== 1),
        [],
        "nicknames broken across lines",
      );
      assert.deepEqual(page.failures, [], "the page ran without errors");
    });
  });
});

describe("help page", () => {
  it("shows the data folder and its log folder in the file manager", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/help" });
      await useFakeShell(page.context());
      await page.reload();
      await page.getByRole("heading", { name: "Help & diagnostics" }).waitFor();
      // One click at a time: each reveal first loads its shell binding, so two
      // clicks in a row may reach the shell in either order.
      await page.getByRole("button", { name: "Data folder" }).click();
      await page.waitForFunction(() => window.__screenShell.revealed.length === 1);
      await page.getByRole("button", { name: "Log folder" }).click();
      await page.waitForFunction(() => window.__screenShell.revealed.length === 2);
      assert.deepEqual(await page.evaluate(() => window.__screenShell.revealed), [
        { paths: [stack.dataRoot] },
        { paths: [path.join(stack.dataRoot, "logs")] },
      ]);
      await shoot(page, "help-en-light");
      assert.deepEqual(page.failures, [], "the page ran without errors");
    });
  });
});
