// Screen tests of the hands list and the hand page with its replayer, on
// the stand-in worker's demo analysis. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  SMALLEST_VIEWPORT,
  TEST_MS,
  handsListTotal,
  openPage,
  settlesTo,
  sharedBrowser,
  shoot,
  until,
  withStack,
} from "./harness.mjs";

const browser = sharedBrowser();

/** The replayer's step counter as [k, n]. */
async function stepOf(page) {
  const text = await page.locator(".hd-step").textContent();
  const found = /(\d+)\D+(\d+)$/.exec(text ?? "");
  assert.ok(found, `step counter ${text}`);
  return [Number(found[1]), Number(found[2])];
}

async function waitForStep(page, k) {
  await page.waitForFunction(
    (wanted) => new RegExp(`\\b${wanted}\\D+\\d+$`).test(document.querySelector(".hd-step")?.textContent ?? ""),
    k,
  );
}

describe("hands", () => {
  it("finds a hand, replays it and keeps a review of it", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/hands" });
      await page.locator(".hd-table tbody tr").first().waitFor();
      assert.equal(await page.locator("h1").textContent(), "Hands");
      await page.getByRole("heading", { name: "Worth reviewing" }).waitFor();
      await shoot(page, "hands-list-en-light");

      // A quick view, then the first of its hands.
      await page.getByRole("button", { name: "All-ins", exact: true }).click();
      await page.waitForFunction(() => location.hash === "#/hands?allin=1");
      await page.locator(".hd-table tbody tr").first().waitFor();
      await page.locator(".hd-table tbody tr a.row-open").first().click();
      await page.waitForFunction(() => /^#\/hands\/[^/?]+$/.test(location.hash));
      await page.getByRole("group", { name: "Replayer controls" }).waitFor();

      // The replayer opens at the end; the keys step through the hand.
      const [, steps] = await until(
        () => stepOf(page),
        ([k, n]) => n > 1 && k === n,
        "the replayer at the last step of the hand",
      );
      await page.keyboard.press("Home");
      await waitForStep(page, 1);
      await page.keyboard.press("ArrowRight");
      await waitForStep(page, 2);
      assert.ok(await page.getByText("Antes and blinds").isVisible());
      await shoot(page, "hand-replayer-en-light");
      await page.keyboard.press("End");
      await waitForStep(page, steps);

      // A tag and a note, saved.
      await page.getByRole("button", { name: "+ tag" }).click();
      await page.getByRole("menuitem").first().click();
      await page.getByText("Saved", { exact: true }).waitFor();
      const note = page.getByRole("textbox", { name: "Note" });
      await note.fill("Check the jam range at this depth.");
      // Typing does not move the replayer.
      await note.press("ArrowLeft");
      assert.deepEqual(await stepOf(page), [steps, steps]);
      await note.press("Tab");
      await page.getByText("Saved", { exact: true }).waitFor();

      // Back to the list the hand came from; the reviewed view holds it.
      await page.locator(".crumbs").getByRole("link", { name: "Hands" }).click();
      await page.waitForFunction(() => location.hash === "#/hands?allin=1");
      await page.getByRole("button", { name: "Reviewed", exact: true }).click();
      await page.waitForFunction(() => location.hash === "#/hands?reviewed=1");
      const row = page.locator(".hd-table tbody tr").first();
      await row.locator(".hd-note-icon").waitFor();
      await settlesTo(() => page.locator(".hd-table tbody tr").count(), 1, "the reviewed hands");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("lists hands without the filters it cannot read and names them", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, {
        hash: "#/hands?date_from=2026-13-45&stack_min=abc&cards=zz&sort=bogus&result=lost",
      });
      const all = await handsListTotal(page);
      assert.ok(all > 0, "the list shows the hands of the readable filters");
      const chips = page.getByRole("list", { name: "Active filters" });
      assert.deepEqual(await chips.locator("li").allTextContents(), [
        "From: 2026-13-45",
        "Stack at least: abc",
        "Cards: zz",
        "Result: Lost",
      ]);
      const warning = page.locator(".an-wrong-filters");
      assert.deepEqual(await warning.locator("p").allTextContents(), [
        "From: “2026-13-45” is not a date, so it is left out.",
        "Stack at least: “abc” is not a number, so it is left out.",
        "Cards: “zz” is not a hand such as AKs, T9 or Ah Kd, so it is left out.",
        "Sort: “bogus” is not one of the choices, so it is left out.",
      ]);
      await shoot(page, "hands-wrong-filters-en-light");
      await warning.getByRole("button", { name: "Remove from the filters" }).click();
      await page.waitForFunction(() => location.hash === "#/hands?result=lost");
      assert.equal(await handsListTotal(page), all);
      assert.equal(await warning.count(), 0);
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it(
    "draws every seat as wide at the table's edge as in its middle, at the minimum window size",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openPage(browser(), stack, { hash: "#/hands", viewport: SMALLEST_VIEWPORT });
        await page.locator(".hd-table tbody tr a.row-open").first().click();
        await page.locator(".hd-seat").first().waitFor();
        // A seat near the right edge had only the room left of the edge, so its
        // text wrapped between a count and its noun ("Few hands · 1 / hand").
        const squeezed = await page.evaluate(() =>
          [...document.querySelectorAll(".hd-seat")].flatMap((seat) => {
            const width = seat.getBoundingClientRect().width;
            const left = seat.style.left;
            seat.style.left = "50%";
            const middle = seat.getBoundingClientRect().width;
            seat.style.left = left;
            return Math.abs(width - middle) < 1 ? [] : [`${seat.textContent}: ${width} px, ${middle} px in the middle`];
          }),
        );
        assert.deepEqual(squeezed, []);
        await shoot(page, "hand-replayer-en-light-1100");
        assert.deepEqual(page.failures, [], "the page ran without errors");
        await page.context().close();
      });
    },
  );

  it("shows the replayer in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/hands", colorScheme: "dark", locale: "vi-VN" });
      await page.locator(".hd-table tbody tr a.row-open").first().click();
      await page.getByRole("group", { name: "Điều khiển replayer" }).waitFor();
      await page.keyboard.press("Home");
      await waitForStep(page, 1);
      await shoot(page, "hand-replayer-vi-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});
