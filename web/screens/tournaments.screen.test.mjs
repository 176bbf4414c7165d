// Screen tests of the tournaments screen on the stand-in worker's demo
// analysis: the buy-in verdicts agree with their levels, money keeps its
// cents, and an entry opens exactly its hands. Screenshots:
// test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, handsListTotal, openPage, settled, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** "1,234" → 1234; "+12.5%" → 12.5 (English number texts). */
function numberOf(text) {
  return Number(
    String(text)
      .replace(/[,%+$\s]/g, "")
      .replace("\u2212", "-"),
  );
}

/** The cells' texts of every row of a table. */
async function tableRows(table) {
  return table
    .locator("tbody tr")
    .evaluateAll((rows) => rows.map((row) => [...row.querySelectorAll("td")].map((cell) => cell.textContent.trim())));
}

describe("tournaments", () => {
  it("names the buy-ins to play from their levels and opens an entry's hands", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/tournaments" });
      await settled(page, ".tn-list .tn-table tbody tr");
      await page.getByRole("heading", { name: "Where your buy-ins pay" }).waitFor();

      // The verdict names a level of the table with 30 entries or more and a positive ROI,
      // and its figures are that row's.
      const verdict = (await page.locator(".tn-bd-verdict.good").textContent()) ?? "";
      const said = /^Play more at (.+): ROI \+([\d.,]+)% over (\d+) entries\.$/.exec(verdict);
      assert.ok(said, `play verdict: ${verdict}`);
      const levels = await tableRows(page.getByRole("table", { name: "Results per buy-in level" }));
      const level = levels.find((cells) => cells[0] === said[1]);
      assert.ok(level, `level ${said[1]} in ${JSON.stringify(levels)}`);
      assert.equal(numberOf(level[1]), Number(said[3]));
      assert.ok(Number(said[3]) >= 30, "a meaningful level");
      assert.equal(level[4], `+${said[2]}%`);
      // Levels with fewer than 30 entries carry the small-sample tag and are never the verdict.
      for (const cells of levels) {
        assert.equal(cells[0].includes("small sample"), numberOf(cells[1]) < 30, cells.join(" | "));
      }

      // Buy-ins keep their cents ($10.80, not $11).
      const buyins = await page.locator(".tn-table tbody tr td:nth-child(3)").allTextContents();
      assert.ok(
        buyins.some((text) => /^\$\d+\.\d\d$/.test(text)),
        `buy-ins with cents: ${buyins.join(", ")}`,
      );
      await shoot(page, "tournaments-en-light");

      // The entry with the most hands (more than a page of the hands list) opens exactly them.
      await page.locator(".tn-table thead").getByRole("button", { name: "Hands", exact: true }).click();
      await page.waitForFunction(() => document.querySelector(".tn-table th[aria-sort]")?.textContent === "Hands");
      const first = page.locator(".tn-table tbody tr").first();
      const hands = numberOf((await first.locator("td").nth(5).textContent()).split("/")[0]);
      const name = (await first.locator(".tn-name strong").textContent()) ?? "";
      assert.ok(hands > 50, `the biggest entry has ${hands} hands`);
      await first.locator("a.row-open").click();
      await page.waitForFunction(() => /^#\/hands\?tournament=[^&]+&source=[^&]+&account=\d+$/.test(location.hash));
      assert.equal(await handsListTotal(page), hands);
      const names = await page.locator(".hd-table tbody tr").allTextContents();
      assert.ok(
        names.every((row) => row.includes(name)),
        `every hand is of ${name}`,
      );
      await shoot(page, "tournament-hands-en-light");
      assert.deepEqual(page.failures, [], "the pages ran without errors");
      await page.context().close();
    });
  });

  it("reads in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/tournaments", colorScheme: "dark", locale: "vi-VN" });
      await settled(page, ".tn-list .tn-table tbody tr");
      await page.getByRole("heading", { name: "Mức buy-in nào mang lại lời" }).waitFor();
      // Vietnamese money: the amount, then the currency, with a decimal comma.
      const buyins = await page.locator(".tn-table tbody tr td:nth-child(3)").allTextContents();
      assert.ok(
        buyins.some((text) => /^\d+,\d\d\sUS\$$/.test(text)),
        `buy-ins with cents: ${buyins.join(", ")}`,
      );
      await shoot(page, "tournaments-vi-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});
