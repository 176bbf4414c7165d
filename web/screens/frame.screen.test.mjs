// Screen tests of the app frame: the page built and served by Vite, the
// stand-in worker behind the development bridge, Debian's Chromium in
// front. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, chip, openPage, settlesTo, sharedBrowser, shoot, until, withStack } from "./harness.mjs";

const browser = sharedBrowser();

async function waitForChip(page, title) {
  await page.locator(".status-chip-title", { hasText: title }).waitFor();
  return chip(page);
}

/** Waits for the chip's sub-line to be the step text `step`, with or without a percentage. */
async function waitForStep(page, step) {
  const escaped = step.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  await page.locator(".status-chip-sub", { hasText: new RegExp(`^${escaped}( · \\d+%)?$`) }).waitFor();
  return chip(page);
}

/** The number of hands in a line of the account switcher ("… · 12,480 hands"). */
function handsIn(meta) {
  const found = /([\d,]+) hands$/.exec(meta);
  assert.ok(found, `hands in ${meta}`);
  return Number(found[1].replaceAll(",", ""));
}

async function settle(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  await page.context().close();
}

describe("app frame", () => {
  it("shows the live chip, switches language and theme", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      // A malformed escape in the hash leads to the default route.
      const page = await openPage(browser(), stack, { hash: "#/hands/%E0%A4%A" });
      await page.waitForFunction(() => location.hash === "#/overview");
      await waitForChip(page, "Data up to date");
      await until(
        async () => (await chip(page)).sub,
        (sub) => /· verified$/.test(sub),
        "the chip's line",
      );
      assert.equal(await page.getAttribute("html", "lang"), "en");
      assert.equal(await page.locator('.nav-item[aria-current="page"]').textContent(), "Overview");
      await settlesTo(() => page.locator("h1").textContent(), "Overview", "the page's title");
      await shoot(page, "connected-en-light");

      // The account menu.
      await page.locator(".account-switch > button").click();
      await page.getByRole("menu").waitFor();
      await shoot(page, "account-menu-en-light");
      await page.keyboard.press("Escape");
      await page.evaluate(() => document.activeElement?.blur());

      // Settings changed by the worker reach the page through its events.
      await stack.request("settings.set", { patch: { theme: "dark" } });
      await page.waitForFunction(() => document.documentElement.dataset.theme === "dark");
      const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      assert.equal(background, "rgb(13, 14, 16)");
      await shoot(page, "connected-en-dark");

      await stack.request("settings.set", { patch: { language: "vi" } });
      await page.waitForFunction(() => document.documentElement.lang === "vi");
      await waitForChip(page, "Dữ liệu đã cập nhật");
      assert.equal(await page.locator('.nav-item[aria-current="page"]').textContent(), "Tổng quan");
      await shoot(page, "connected-vi-dark");

      await stack.request("settings.set", { patch: { theme: "light" } });
      await page.waitForFunction(() => document.documentElement.dataset.theme === "light");
      await page.locator(".account-switch > button").click();
      await page.getByRole("menu").waitFor();
      await shoot(page, "account-menu-vi-light");
      await page.keyboard.press("Escape");
      await page.evaluate(() => document.activeElement?.blur());

      // "system" follows the system's scheme.
      await stack.request("settings.set", { patch: { theme: "system" } });
      await page.waitForFunction(() => !document.documentElement.hasAttribute("data-theme"));
      await page.emulateMedia({ colorScheme: "dark" });
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(13, 14, 16)");
      await page.emulateMedia({ colorScheme: "light" });
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(239, 235, 226)");

      // The chip leads to the collect screen.
      await page.locator(".status-chip").click();
      await page.waitForFunction(() => location.hash === "#/collect");
      await settle(page);
    });
  });

  it("follows a running job to its end", { timeout: TEST_MS }, async () => {
    // The job is held and let go stage by stage, so the page is seen at each.
    await withStack({ scenario: "collecting" }, async (stack) => {
      const page = await openPage(browser(), stack);
      await page.waitForFunction(() => location.hash === "#/overview");
      assert.equal((await waitForStep(page, "Find entries")).title, "Collecting");
      const accountMeta = page.locator(".account-switch > button .account-meta");
      const metaBefore = await accountMeta.textContent();

      // The download: the browser is in front of the user.
      stack.runUntil("download");
      const banner = page.locator(".banner.safari-in-use");
      await banner.waitFor();
      assert.match(await banner.textContent(), /download 1,204 hands/);
      assert.equal(await banner.getAttribute("role"), "alert");
      await waitForStep(page, "Download ZIPs");
      await settlesTo(async () => (await chip(page)).sub, "Download ZIPs · 0%", "the chip's line");
      await shoot(page, "collecting-download-en-light");

      // [stage, step text] in the order of the job.
      const stages = [
        ["validate", "Check files"],
        ["verify_map", "Verify & map names"],
        ["import", "Import"],
        ["audit", "Final audit"],
      ];
      for (const [stage, step] of stages) {
        stack.runUntil(stage);
        assert.equal((await waitForStep(page, step)).title, "Collecting", `at ${stage}`);
      }
      await banner.waitFor({ state: "detached" });

      stack.runUntil("analysis");
      const building = page.locator(".banner", { hasText: "Updating the analysis with new hands" });
      await building.waitFor();
      await waitForStep(page, "Build analysis");
      await shoot(page, "collecting-analysis-en-light");

      // Finished: the banners are gone and the account counts the new hands.
      stack.runUntil("end");
      await waitForChip(page, "Data up to date");
      await building.waitFor({ state: "detached" });
      assert.equal(await page.locator(".banner").count(), 0);
      await page.waitForFunction(
        ([selector, before]) => document.querySelector(selector)?.textContent !== before,
        [".account-switch > button .account-meta", metaBefore],
      );
      assert.ok(handsIn(await accountMeta.textContent()) > handsIn(metaBefore), "the new hands are counted");
      await shoot(page, "collecting-finished-en-light");
      await settle(page);
    });
  });

  it("shows the toast for a worker error", { timeout: TEST_MS }, async () => {
    // Held, the store stays "opening": every snapshot poll fails and renews the toast.
    await withStack({ scenario: "slow_start" }, async (stack) => {
      const page = await openPage(browser(), stack);
      const toast = page.locator(".toast");
      await toast.waitFor();
      assert.equal(await toast.textContent(), "Unexpected error (store_opening). Saved data is safe.");
      assert.equal(await toast.getAttribute("role"), "alert");
      await shoot(page, "toast-en-light");

      // A click clears it: watched from the page itself, since the next
      // failed poll brings it back.
      const cleared = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const shown = document.querySelector(".toast");
            const observer = new MutationObserver(() => {
              if (!shown.isConnected) {
                observer.disconnect();
                resolve(true);
              }
            });
            observer.observe(document.body, { childList: true, subtree: true });
            shown.click();
          }),
      );
      assert.equal(cleared, true);

      // Once the store has opened the page goes live.
      stack.release();
      await waitForChip(page, "Data up to date");
      await settle(page);
    });
  });

  // [scenario, settings, chip title, text of the banner shown (or null), shot]
  const SITUATIONS = [
    ["needs_user", { theme: "light" }, "Needs you", null, "needs-user-en-light"],
    ["paused", { theme: "dark" }, "Paused", null, "paused-en-dark"],
    ["interrupted", { theme: "dark", language: "vi" }, "Bị gián đoạn", null, "interrupted-vi-dark"],
    [
      "analysis_building",
      { theme: "light", language: "vi" },
      "Dữ liệu đã cập nhật",
      "Đang cập nhật",
      "analysis-building-vi-light",
    ],
    ["outdated", { theme: "dark" }, "Data up to date", "older than 2026.1104.1", "outdated-en-dark"],
    ["collecting", { theme: "dark", language: "vi" }, "Đang thu thập", "Đang thu thập", "collecting-vi-dark"],
  ];

  for (const [scenario, settings, title, bannerText, shot] of SITUATIONS) {
    it(`shows the frame for ${scenario}`, { timeout: TEST_MS }, async () => {
      // The needs-you job gets to its stop; the others are held where they start.
      const control = scenario === "needs_user" ? { hold: true, until: "end" } : { hold: true };
      await withStack({ scenario, control }, async (stack) => {
        await stack.request("settings.set", { patch: settings });
        const page = await openPage(browser(), stack);
        await waitForChip(page, title);
        await until(
          async () => (await chip(page)).sub,
          (sub) => sub !== "",
          "the chip's line",
        );
        if (bannerText !== null) await page.locator(".banner", { hasText: bannerText }).first().waitFor();
        await shoot(page, shot);
        await settle(page);
      });
    });
  }

  it("shows onboarding on a first start", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "first_run" }, async (stack) => {
      const page = await openPage(browser(), stack, { colorScheme: "dark", locale: "vi-VN" });
      await page.locator(".onboarding").waitFor();
      assert.equal(await page.locator("nav").count(), 0);
      assert.equal(await page.getAttribute("html", "lang"), "vi");
      await shoot(page, "onboarding-vi-dark");
      await settle(page);
    });
  });
});
