// Screen tests of the collect screen: the page built and served by Vite,
// the stand-in worker behind the development bridge, Debian's Chromium in
// front. The stand-in's job is held and let go stage by stage, so the page
// is seen at each step. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { buildPage, launchBrowser, openPage, shoot, startStack } from "./harness.mjs";

// A limit that only a broken page or worker reaches: the machine may be busy.
const TEST_MS = 240_000;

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
    throw new Error(`${error?.message ?? error}\n--- bridge and worker output ---\n${stack.log()}`, { cause: error });
  } finally {
    await stack.stop();
  }
}

async function settle(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  await page.context().close();
}

describe("collect screen", () => {
  it("goes from the setup through a preview and a start to the result", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser, stack, { hash: "#/collect" });
      const lead = page.locator(".lead-card");
      await lead.locator(".lead-card-title", { hasText: /^LotusPond · last collected/ }).waitFor();

      // The preview lists the entries PokerCraft holds for the window.
      await page.getByRole("button", { name: "Check on PokerCraft first" }).click();
      await page.locator(".collect-preview tbody tr").first().waitFor();
      assert.match(await page.locator(".collect-preview-head").textContent(), /\d+ entries · .+ → .+/);
      const newEntries = await page.locator(".collect-summary .kv").first().locator(".v").textContent();
      assert.match(newEntries, /^\d+$/);
      await shoot(page, "collect-preview-en-light");

      // Starting shows the run view once the job reaches the page.
      await page.getByRole("button", { name: "Get new hands" }).click();
      await page.locator(".collect-run").waitFor();
      assert.equal(await page.locator("h1").textContent(), "Collect hands");
      await page.getByRole("button", { name: "Pause" }).waitFor();

      stack.runUntil("download");
      await page.locator(".collect-status-text", { hasText: /^Downloading original ZIP files/ }).waitFor();
      await shoot(page, "collect-run-download-en-light");

      // The finished job stays on screen until "Collect more".
      stack.runUntil("end");
      const title = page.locator("h1", { hasText: /^Collection (complete|finished)/ });
      await title.waitFor();
      await page.locator(".collect-next-tile").first().waitFor();
      await shoot(page, "collect-result-en-light");
      await page.getByRole("button", { name: "Collect more" }).first().click();
      await page.locator(".collect-setup").waitFor();
      await settle(page);
    });
  });

  it("pauses a job that needs the user and stops it for good", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "needs_user" }, async (stack) => {
      const page = await openPage(browser, stack, { hash: "#/collect", colorScheme: "dark", locale: "vi-VN" });
      stack.runUntil("end");
      await page.locator(".collect-needs").waitFor();
      await shoot(page, "collect-needs-vi-dark");

      await page.getByRole("button", { name: "Tạm dừng, làm tiếp sau" }).click();
      await page.locator(".collect-run h3", { hasText: "Đã tạm dừng" }).waitFor();
      await page.getByRole("button", { name: "Dừng phần việc còn lại" }).click();
      await page.locator("h1", { hasText: "Đã dừng thu thập" }).waitFor();
      await shoot(page, "collect-stopped-vi-dark");
      await settle(page);
    });
  });
});
