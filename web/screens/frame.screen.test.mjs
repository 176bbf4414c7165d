// Screen tests of the app frame: the page built and served by Vite, the
// stand-in worker behind the development bridge, Debian's Chromium in
// front. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { buildPage, chip, launchBrowser, openPage, shoot, startStack } from "./harness.mjs";

const TEST_MS = 60_000;

let browser;

before(async () => {
  await buildPage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

/** Runs `body` with a stack for `scenario`, always stopping it. */
async function withStack(options, body) {
  const stack = await startStack(options);
  try {
    await body(stack);
  } catch (error) {
    error.message += `\n--- bridge and worker output ---\n${stack.log()}`;
    throw error;
  } finally {
    await stack.stop();
  }
}

async function waitForChip(page, title) {
  await page.locator(".status-chip-title", { hasText: title }).waitFor({ timeout: 15_000 });
  return chip(page);
}

async function settle(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  await page.context().close();
}

describe("app frame", () => {
  it("shows the live chip, switches language and theme", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      // A malformed escape in the hash leads to the default route.
      const page = await openPage(browser, stack, { hash: "#/hands/%E0%A4%A" });
      await page.waitForFunction(() => location.hash === "#/overview");
      assert.match((await waitForChip(page, "Data up to date")).sub, /· verified$/);
      assert.equal(await page.getAttribute("html", "lang"), "en");
      assert.equal(await page.locator('.nav-item[aria-current="page"]').textContent(), "Overview");
      assert.equal(await page.locator("h1").textContent(), "Overview");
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
    await withStack({ scenario: "collecting", tick: 0.3 }, async (stack) => {
      const page = await openPage(browser, stack);
      await page.waitForFunction(() => location.hash === "#/overview");

      // The download: the browser is in front of the user.
      const banner = page.locator(".banner.safari-in-use");
      await banner.waitFor({ timeout: 15_000 });
      assert.match(await banner.textContent(), /download 1,204 hands/);
      assert.equal(await banner.getAttribute("role"), "alert");
      const downloading = await waitForChip(page, "Collecting");
      assert.match(downloading.sub, /^Download ZIPs( · \d+%)?$/);
      await shoot(page, "collecting-download-en-light");

      // Watch the sub-line until the job is done.
      const seen = [];
      const building = page.locator(".banner", { hasText: "Updating the analysis with new hands" });
      let buildingShot = false;
      const deadline = Date.now() + 40_000;
      for (;;) {
        const { title, sub } = await chip(page);
        if (title === "Data up to date") break;
        const step = sub.replace(/ · \d+%$/, "");
        if (title === "Collecting" && seen.at(-1) !== step) seen.push(step);
        if (!buildingShot && (await building.count()) > 0) {
          buildingShot = true;
          await shoot(page, "collecting-analysis-en-light");
        }
        assert.ok(Date.now() < deadline, `the job did not finish; steps seen: ${seen.join(", ")}`);
        await page.waitForTimeout(100);
      }
      const order = ["Find entries", "Download ZIPs", "Check files", "Verify & map names", "Import", "Final audit", "Build analysis"];
      assert.deepEqual(seen, order.filter((step) => seen.includes(step)), `steps in order: ${seen.join(", ")}`);
      for (const step of ["Download ZIPs", "Check files", "Import", "Build analysis"]) {
        assert.ok(seen.includes(step), `saw ${step}: ${seen.join(", ")}`);
      }
      assert.ok(buildingShot, "the analysis banner was shown");

      // Finished: the banners are gone and the account counts the new hands.
      await building.waitFor({ state: "detached" });
      assert.equal(await page.locator(".banner").count(), 0);
      await page.locator(".account-meta", { hasText: "13,648" }).waitFor();
      await shoot(page, "collecting-finished-en-light");
      await settle(page);
    });
  });

  it("shows the toast for a worker error", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "slow_start" }, async (stack) => {
      const page = await openPage(browser, stack);
      const toast = page.locator(".toast");
      await toast.waitFor();
      assert.equal(await toast.textContent(), "Unexpected error (store_opening). Saved data is safe.");
      assert.equal(await toast.getAttribute("role"), "alert");
      await waitForChip(page, "Data up to date");
      await shoot(page, "toast-en-light");
      await toast.click();
      await toast.waitFor({ state: "detached" });
      await settle(page);
    });
  });

  // [scenario, settings, chip title, text of the banner shown (or null), shot]
  const SITUATIONS = [
    ["needs_user", { theme: "light" }, "Needs you", null, "needs-user-en-light"],
    ["paused", { theme: "dark" }, "Paused", null, "paused-en-dark"],
    ["interrupted", { theme: "dark", language: "vi" }, "Bị gián đoạn", null, "interrupted-vi-dark"],
    ["analysis_building", { theme: "light", language: "vi" }, "Dữ liệu đã cập nhật", "Đang cập nhật", "analysis-building-vi-light"],
    ["outdated", { theme: "dark" }, "Data up to date", "older than 2026.1104.1", "outdated-en-dark"],
    ["collecting", { theme: "dark", language: "vi" }, "Đang thu thập", "Đang thu thập", "collecting-vi-dark"],
  ];

  for (const [scenario, settings, title, bannerText, shot] of SITUATIONS) {
    it(`shows the frame for ${scenario}`, { timeout: TEST_MS }, async () => {
      await withStack({ scenario, tick: scenario === "needs_user" ? 0.2 : 3600 }, async (stack) => {
        await stack.request("settings.set", { patch: settings });
        const page = await openPage(browser, stack);
        const shown = await waitForChip(page, title);
        assert.notEqual(shown.sub, "");
        if (bannerText !== null) await page.locator(".banner", { hasText: bannerText }).first().waitFor();
        await shoot(page, shot);
        await settle(page);
      });
    });
  }

  it("shows onboarding on a first start", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "first_run" }, async (stack) => {
      const page = await openPage(browser, stack, { colorScheme: "dark", locale: "vi-VN" });
      await page.locator(".onboarding-placeholder").waitFor();
      assert.equal(await page.locator("nav").count(), 0);
      assert.equal(await page.getAttribute("html", "lang"), "vi");
      await shoot(page, "onboarding-vi-dark");
      await settle(page);
    });
  });
});
