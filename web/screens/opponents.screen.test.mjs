// Screen tests of the opponents screens and Action Profit on the stand-in
// worker's demo analysis. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, openPage, settlesTo, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

describe("opponents", () => {
  it("finds an opponent, notes and tags him, and finds him again by his tag", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/players" });
      await page.locator(".pl-table tbody tr").first().waitFor();
      await page.getByRole("region", { name: "What to act on" }).waitFor();
      await shoot(page, "players-list-en-light");

      const row = page.locator(".pl-table tbody tr a.row-open").first();
      const nickname = (await row.textContent())?.trim();
      await row.click();
      await page.waitForFunction(() => /^#\/players\/\d+$/.test(location.hash));
      await page.getByRole("heading", { level: 1, name: new RegExp(nickname) }).waitFor();
      await page.getByRole("region", { name: "Automatic profile" }).getByText("Preflop", { exact: true }).waitFor();

      const card = page.getByRole("region", { name: "AI note" });
      await card.getByRole("button", { name: /Write a note|Edit/ }).click();
      await card.getByRole("textbox", { name: "My note" }).fill("Shoves wide from the small blind.");
      await card.getByRole("button", { name: "Save" }).click();
      await card.getByText("Shoves wide from the small blind.", { exact: true }).waitFor();
      await card.getByRole("button", { name: "Add a tag" }).click();
      await card.getByRole("combobox", { name: "New tag" }).fill("screen-test");
      await card.getByRole("combobox", { name: "New tag" }).press("Enter");
      await card.getByRole("button", { name: "Remove the tag screen-test" }).waitFor();
      await shoot(page, "player-page-en-light");

      await page.locator(".crumbs").getByRole("link", { name: "Opponents" }).click();
      await page.getByRole("combobox", { name: "Tag" }).fill("screen-test");
      await page.getByRole("combobox", { name: "Tag" }).press("Enter");
      await page.waitForFunction(() => location.hash === "#/players?tag=screen-test");
      await page.locator(".pl-table tbody tr").filter({ hasText: nickname }).locator(".pl-note-icon").waitFor();
      await settlesTo(() => page.locator(".pl-table tbody tr").count(), 1, "the opponents with the tag");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});

describe("opponents with a route the list cannot use", () => {
  it("lists them without the bad values, names those and removes them", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/players?sort=bogus&type=bogus&min=abc" });
      await page.locator(".pl-table tbody tr").first().waitFor();
      const subtitle = page.locator(".page-head .subtitle");
      const counted = await subtitle.textContent();
      assert.match(counted, /^[\d,]+ identified opponents$/);
      const warning = page.locator(".an-wrong-filters");
      assert.deepEqual(await warning.locator("p").allTextContents(), [
        "Sort: “bogus” is not one of the choices, so it is left out.",
        "Type: “bogus” is not one of the choices, so it is left out.",
        "Hands together: “abc” is not a whole number, so it is left out.",
      ]);
      await shoot(page, "players-wrong-filters-en-light");
      await warning.getByRole("button", { name: "Remove from the filters" }).click();
      await page.waitForFunction(() => location.hash === "#/players");
      await settlesTo(() => warning.count(), 0, "the sentences once removed");
      assert.equal(await subtitle.textContent(), counted);
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});

describe("one opponent", () => {
  it("keeps a note and a tag saved one right after the other", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/players" });
      const row = page.locator(".pl-table tbody tr a.row-open").first();
      await row.click();
      await page.waitForFunction(() => /^#\/players\/\d+$/.test(location.hash));
      const card = page.getByRole("region", { name: "AI note" });
      await card.getByRole("button", { name: /Write a note|Edit/ }).click();
      await card.getByRole("textbox", { name: "My note" }).fill("Calls three-bets light.");
      await card.getByRole("button", { name: "Save" }).click();
      // The card shows the saved note at once; the tag is added right away, before the opponent is read again.
      await card.getByText("Calls three-bets light.", { exact: true }).waitFor();
      await card.getByRole("button", { name: "Add a tag" }).click();
      await card.getByRole("combobox", { name: "New tag" }).fill("quick-tag");
      await card.getByRole("combobox", { name: "New tag" }).press("Enter");
      await card.getByRole("button", { name: "Remove the tag quick-tag" }).waitFor();
      await card.getByRole("button", { name: "Add a tag" }).click();
      await card.getByRole("combobox", { name: "New tag" }).fill("second-tag");
      await card.getByRole("combobox", { name: "New tag" }).press("Enter");
      await card.getByRole("button", { name: "Remove the tag second-tag" }).waitFor();

      await page.reload();
      await card.getByText("Calls three-bets light.", { exact: true }).waitFor();
      await card.getByRole("button", { name: "Remove the tag quick-tag" }).waitFor();
      await card.getByRole("button", { name: "Remove the tag second-tag" }).waitFor();
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("draws the rows in view, and more as the list scrolls or the focus moves on", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/players" });
      const rows = page.locator(".pl-table tbody tr[data-row]");
      await rows.first().waitFor();
      const subtitle = (await page.locator(".players-page .subtitle").textContent()) ?? "";
      const total = Number(/([\d,]+)/.exec(subtitle)?.[1].replaceAll(",", ""));
      assert.ok(total >= 100, `a full page of opponents: ${subtitle}`);
      // One page of 100; the rows far below the window are not drawn.
      await settlesTo(
        () =>
          rows
            .last()
            .getAttribute("data-row")
            .then((row) => Number(row) < 60),
        true,
        "rows drawn",
      );

      // Scrolled to the end, the page's last row is there.
      await page.evaluate(() => (document.getElementById("main").scrollTop = 1e6));
      await page.locator('.pl-table tbody tr[data-row="99"]').waitFor();

      // Back at the top, Tab walks from row link to row link past the first rows drawn,
      // even when no frame is drawn between the keys (a busy machine).
      await page.evaluate(() => (document.getElementById("main").scrollTop = 0));
      await page.locator('.pl-table tbody tr[data-row="0"] a.row-open').focus();
      await page.evaluate(() => {
        window.heldFrame = window.requestAnimationFrame;
        window.requestAnimationFrame = () => 0;
      });
      for (let step = 0; step < 70; step += 1) await page.keyboard.press("Tab");
      await page.evaluate(() => (window.requestAnimationFrame = window.heldFrame));
      await settlesTo(
        () => page.evaluate(() => document.activeElement?.closest("tr")?.dataset.row ?? null),
        "70",
        "the focused row",
      );
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });

  it("opens an id with leading zeros, and says so of an opponent it does not know", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/players" });
      const row = page.locator(".pl-table tbody tr a.row-open").first();
      await row.waitFor();
      const nickname = (await row.textContent())?.trim();
      const id = /#\/players\/(\d+)/.exec((await row.getAttribute("href")) ?? "")?.[1];
      assert.ok(id, "the row links to its opponent");
      await page.evaluate((hash) => (location.hash = hash), `#/players/000${id}`);
      await page.getByRole("heading", { level: 1, name: new RegExp(nickname) }).waitFor();

      for (const hash of ["#/players/abc", "#/players/999999999"]) {
        await page.evaluate((h) => (location.hash = h), hash);
        await page.getByText("This opponent is not known: none of your hands has a player with this number.").waitFor();
      }
      await shoot(page, "player-unknown-en-light");
      await page.getByRole("link", { name: "Back to the opponents" }).click();
      await page.waitForFunction(() => location.hash === "#/players");
      await page.locator(".pl-table tbody tr").first().waitFor();
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});

describe("Action Profit", () => {
  it("picks a spot of the matrix and opens one of its decisions in the replayer", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/actionprofit", colorScheme: "dark", locale: "vi-VN" });
      const matrix = page.getByRole("region", { name: "Tình huống và hành động" });
      const cell = matrix.locator("button.ap-cell").first();
      await cell.waitFor();
      await shoot(page, "actionprofit-vi-dark");
      await cell.click();
      await page.waitForFunction(() => /ap_spot=.*ap_act=/.test(location.hash));
      assert.equal(await cell.getAttribute("aria-pressed"), "true");
      const decisions = page.getByRole("region", { name: "Từng quyết định" });
      await decisions.locator("tbody tr").first().waitFor();
      await decisions.locator("tbody tr a.row-open").first().click();
      await page.waitForFunction(() => /^#\/hands\/[^?]+\?at=\d+$/.test(location.hash));
      const panel = page.getByRole("region", { name: "Action Profit của các quyết định của bạn" });
      await panel.locator("tbody tr[aria-current=step]").waitFor();
      await shoot(page, "hand-ap-panel-vi-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
      await page.context().close();
    });
  });
});
