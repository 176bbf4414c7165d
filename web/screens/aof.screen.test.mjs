// Screen tests of the All-in or Fold screen on the stand-in worker's demo
// data: the filters live in the route, and the opponents open one at a time.
// Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, openPage, settled, settlesTo, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The route's query of the All-in or Fold screen as an object. */
async function aofQuery(page) {
  return page.evaluate(() => {
    const [route, query = ""] = location.hash.slice(2).split("?");
    return { route, ...Object.fromEntries(new URLSearchParams(query)) };
  });
}

/** The hands figure of the summary strip. */
async function stripHands(page) {
  const text = await page.locator(".stat-strip .strip-item").first().locator(".strip-value").textContent();
  return Number(String(text).replaceAll(",", ""));
}

/** Waits for the screen to show the answer for the current route. */
async function shown(page) {
  await settled(page, ".aof-page .stat-strip");
}

describe("All-in or Fold", () => {
  it("keeps its filters in the route and opens one opponent at a time", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/aof" });
      await shown(page);
      const all = await stripHands(page);
      const byStake = page.getByRole("region", { name: "By stake" });
      const stakes = await byStake.locator("tbody th").allTextContents();
      assert.ok(stakes.length >= 2, `stakes: ${stakes.join(", ")}`);

      // A stake: into the route, and the figures are that stake's alone.
      const stakeHands = Number(
        (await byStake.locator("tbody tr").nth(1).locator("td").first().textContent()).replaceAll(",", ""),
      );
      await page.getByRole("combobox", { name: "Stake" }).selectOption(stakes[1]);
      await page.waitForFunction((s) => new URLSearchParams(location.hash.split("?")[1]).get("stake") === s, stakes[1]);
      await shown(page);
      await page.waitForFunction(
        (n) => document.querySelector(".stat-strip .strip-value")?.textContent?.replaceAll(",", "") === String(n),
        stakeHands,
      );
      assert.deepEqual(await byStake.locator("tbody th").allTextContents(), [stakes[1]]);

      // A first day: added to the route beside the stake; the hands can only become fewer.
      const newest = (
        await page
          .getByRole("region", { name: "Deviations from the chart" })
          .locator("tbody tr td")
          .first()
          .textContent()
      ).slice(0, 10);
      await page.getByLabel("From", { exact: true }).fill(newest);
      await page.getByLabel("From", { exact: true }).press("Enter");
      await page.waitForFunction(() => location.hash.includes("from="));
      assert.deepEqual(await aofQuery(page), { route: "aof", stake: stakes[1], from: newest });
      await shown(page);
      assert.ok((await stripHands(page)) <= stakeHands);
      // The boxes write days as the rest of the page does; an empty one stays empty.
      const [year, month, day] = newest.split("-");
      await settlesTo(
        () => page.getByLabel("From", { exact: true }).inputValue(),
        `${month}/${day}/${year}`,
        "the from day",
      );
      assert.equal(await page.getByLabel("To", { exact: true }).inputValue(), "");
      assert.equal(await page.getByLabel("To", { exact: true }).getAttribute("placeholder"), "mm/dd/yyyy");

      // Clearing goes back to the bare route and all the hands.
      await page.getByRole("button", { name: "Clear filters" }).click();
      await page.waitForFunction(() => location.hash === "#/aof");
      await shown(page);
      await page.waitForFunction(
        (n) => document.querySelector(".stat-strip .strip-value")?.textContent?.replaceAll(",", "") === String(n),
        all,
      );

      // Opponents: one open at a time, with the spots and the shown hands.
      const opponents = page.getByRole("region", { name: "Opponents" });
      await opponents.locator("tbody tr").first().waitFor();
      const toggles = opponents.locator("button.aof-opp-toggle");
      const [first, second] = [toggles.nth(0), toggles.nth(1)];
      await first.click();
      await settlesTo(() => first.getAttribute("aria-expanded"), "true", "the first opponent open");
      const detail = opponents.locator("tr.aof-opp-open");
      await detail.getByRole("heading", { name: "By spot" }).waitFor();
      await detail.locator("tbody tr").first().waitFor();
      await shoot(page, "aof-en-light");
      await second.click();
      await settlesTo(() => second.getAttribute("aria-expanded"), "true", "the second opponent open");
      assert.equal(await first.getAttribute("aria-expanded"), "false");
      assert.equal(await detail.count(), 1);
      await second.click();
      await settlesTo(() => detail.count(), 0, "no opponent open");

      // Sorting by player: names in ascending order, whatever their case.
      await opponents.getByRole("button", { name: "Player" }).click();
      await opponents.locator("th[aria-sort=ascending]").waitFor();
      const names = (await toggles.allTextContents()).map((name) => name.replace(/^[▸▾]\s*/, "").toLowerCase());
      assert.deepEqual(
        names,
        [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)),
      );
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("leaves out a date that names no day and keeps the filters to change it", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/aof?from=2026-13-45" });
      await shown(page);
      const warning = page.getByRole("alert").filter({ hasText: "2026-13-45" });
      assert.equal(
        (await warning.textContent())?.includes("From: “2026-13-45” is not a date, so it is left out."),
        true,
      );
      await page.getByRole("combobox", { name: "Stake" }).waitFor();
      await shoot(page, "aof-wrong-date-en-light");
      await page.getByRole("button", { name: "Clear filters" }).click();
      await page.waitForFunction(() => location.hash === "#/aof");
      await shown(page);
      assert.equal(await page.getByRole("alert").count(), 0);
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("reads in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/aof", colorScheme: "dark", locale: "vi-VN" });
      await shown(page);
      const opponents = page.getByRole("region", { name: "Đối thủ" });
      await opponents.locator("button.aof-opp-toggle").first().click();
      await opponents.locator("tr.aof-opp-open").getByRole("heading", { name: "Theo tình huống" }).waitFor();
      await shoot(page, "aof-vi-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});
