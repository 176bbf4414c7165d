// Screen tests of the range screen on the stand-in worker's demo analysis:
// the grid by keyboard and its colour modes, a cell and a chart deviation
// opening exactly the hands they count, and the screen without a chart pack.
// Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, handsListTotal, openPage, settled, sharedBrowser, shoot, until, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The accessible name of the focused element. */
async function focusedLabel(page) {
  return page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? "");
}

/** Presses `key` and waits until the focused cell is the one of `cls`. */
async function moveTo(page, key, cls) {
  await page.keyboard.press(key);
  await page.waitForFunction(
    (wanted) => (document.activeElement?.getAttribute("aria-label") ?? "").split(":")[0] === wanted,
    cls,
  );
}

describe("range", () => {
  it(
    "moves on the grid by keyboard, colours it three ways and opens a cell's hands",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        // The big blind over all situations: its walks are no decision, in no cell and in no list.
        const page = await openPage(browser(), stack, { hash: "#/range?pos=BB&sit=all" });
        const grid = page.getByRole("grid", { name: "Your starting hands" });
        await settled(page, ".rg-hero .rgrid");
        await shoot(page, "range-en-light");

        // The first cell is the grid's tab stop; arrows move within it and stop at its edges.
        const first = grid.getByRole("gridcell").first();
        await first.focus();
        assert.match(await focusedLabel(page), /^AA/);
        await moveTo(page, "ArrowRight", "AKs");
        await moveTo(page, "ArrowDown", "KK");
        await moveTo(page, "End", "K2s");
        await page.keyboard.press("ArrowRight");
        assert.match(await focusedLabel(page), /^K2s/, "the row's end holds");
        await moveTo(page, "Home", "AKo");

        // Action colours: the label gives the cell's count ("n=…").
        const label = await focusedLabel(page);
        const n = Number(/n=(\d+)$/.exec(label)?.[1]);
        assert.ok(n > 0, `a cell with decisions: ${label}`);

        // Result and EV colours come from the route and keep the same cell and count.
        for (const [mode, name] of [
          ["result", "Result"],
          ["ev", "EV bb"],
        ]) {
          await page.getByRole("radio", { name }).click();
          await page.waitForFunction((m) => location.hash.includes(`mode=${m}`), mode);
          const cell = grid.getByRole("gridcell", { name: /^AKo:/ });
          await until(
            async () => (await cell.getAttribute("aria-label")) ?? "",
            (text) => new RegExp(` bb over ${n} hands$`).test(text),
            `the cell coloured by ${mode}`,
          );
        }
        await page.getByRole("radio", { name: "Action" }).click();
        await page.waitForFunction(() => !location.hash.includes("mode="));

        // Enter opens the cell's hands: as many as the cell counts.
        await grid.getByRole("gridcell", { name: /^AKo:/ }).focus();
        await page.keyboard.press("Enter");
        await page.waitForFunction(() => location.hash === "#/hands?cards=AKo&pos=BB&sit=all");
        assert.equal(await handsListTotal(page), n);
        await page
          .locator(".hd-list")
          .getByText(/Any situation/)
          .waitFor();
        assert.deepEqual(page.failures, [], "the pages ran without errors");
        await page.context().close();
      });
    },
  );

  it("compares with the charts and opens the hands behind a deviation", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/range" });
      await settled(page, ".rg-hero .rgrid");
      await page.getByRole("radio", { name: "Compare with charts" }).click();
      await page.waitForFunction(() => location.hash === "#/range?view=charts");
      await settled(page, ".rg-compare");
      await page.getByRole("grid", { name: "Your decisions in this spot" }).waitFor();
      const deviations = page.getByRole("region", { name: "Hands off the chart" });
      const row = deviations.locator("tbody tr").first();
      await row.waitFor();
      await shoot(page, "range-charts-en-light");

      const times = Number(await row.locator("td").nth(4).textContent());
      const cls = (await row.locator("td").first().textContent())?.trim();
      assert.ok(times > 0, "a deviation with hands");
      await row.click();
      await page.waitForFunction(
        (c) => new RegExp(`^#/hands\\?chart=[^&]+&cards=${c}&hact=[^&]+$`).test(location.hash),
        cls,
      );
      assert.equal(await handsListTotal(page), times);
      assert.deepEqual(page.failures, [], "the pages ran without errors");
      await page.context().close();
    });
  });

  it("without a chart pack shows the no-pack card and a lead from rules of thumb", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "no_charts" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/range?view=charts" });
      await settled(page, ".rg-no-pack");
      await page.getByRole("heading", { name: "Reference charts are not installed" }).waitFor();
      await page.locator(".rg-lead").getByText("rules of thumb", { exact: true }).waitFor();
      assert.equal(await page.getByRole("grid").count(), 0, "no chart grid");
      await shoot(page, "range-no-pack-en-light");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("reads in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, {
        hash: "#/range?view=charts",
        colorScheme: "dark",
        locale: "vi-VN",
      });
      await settled(page, ".rg-compare");
      await page.getByRole("grid", { name: "Các quyết định của bạn ở tình huống này" }).waitFor();
      await shoot(page, "range-charts-vi-dark");
      await page.getByRole("radio", { name: "Range của bạn" }).click();
      await settled(page, ".rg-hero .rgrid");
      await shoot(page, "range-vi-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});
