// Screen tests of the collect screen: the page built and served by Vite,
// the stand-in worker behind the development bridge, Debian's Chromium in
// front. The stand-in's job is held and let go stage by stage, so the page
// is seen at each step. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, openPage, settlesTo, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

async function settle(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  await page.context().close();
}

describe("collect screen", () => {
  it("goes from the setup through a preview and a start to the result", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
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
      const page = await openPage(browser(), stack, { hash: "#/collect", colorScheme: "dark", locale: "vi-VN" });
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

  it("shows a retry wait and an All-in or Fold download as they happen", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "collect_retry" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
      stack.runUntil("retry_wait");
      await page
        .locator(".collect-status-text", { hasText: /^Connection problem — retrying in \d+ s \(attempt 1\/3\)$/ })
        .waitFor();
      await page.locator(".collect-status .pill.warn", { hasText: "Retrying" }).waitFor();
      await shoot(page, "collect-retry-wait-en-light");
      await settle(page);
    });
    await withStack({ scenario: "collect_aof" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect", colorScheme: "dark" });
      stack.runUntil("aof");
      await page.locator(".collect-status-text", { hasText: /^Downloading All-in or Fold sessions/ }).waitFor();
      // The All-in or Fold step comes right after the file checks; the stages before it are done.
      const steps = await page.locator(".collect-timeline li").allTextContents();
      const aof = steps.findIndex((text) => text.includes("All-in or Fold"));
      assert.ok(aof > 0, `an All-in or Fold step among ${JSON.stringify(steps)}`);
      assert.match(steps[aof - 1], /Check files/);
      await shoot(page, "collect-aof-en-dark");
      await settle(page);
    });
  });

  it("waits for its own retry time on a held incident, and can try at once", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "collect_hold" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
      stack.runUntil("needs_user");
      await page.locator(".incident-next", { hasText: /^Next try: / }).waitFor();
      await page.getByRole("button", { name: "Try now" }).waitFor();
      assert.equal(await page.locator(".incident [class*=guide]").count(), 0, "no guide while it holds");
      await shoot(page, "collect-needs-hold-en-light");
      // Held from here on: let go "until needs_user", the job that goes on
      // after the re-check would step at once to its end, and the run give way
      // to the result before the page shows it.
      stack.hold();
      await page.getByRole("button", { name: "Try now" }).click();
      await page.locator(".collect-run").waitFor();
      await settle(page);
    });
  });

  it("goes on for the account PokerCraft switched to", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "account_switch" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect", locale: "vi-VN" });
      stack.runUntil("paused");
      const banner = page.locator(".banner.accent", { hasText: "MekongTide" });
      await banner.waitFor();
      assert.match(await banner.textContent(), /LotusPond/);
      await shoot(page, "collect-account-switch-vi-light");
      // Held from here on: once resumed, the job would otherwise run on to
      // its end, and the run (with its notice) give way to the result. Held
      // once paused, not while still pausing (the job would stay pausing).
      await page.getByRole("button", { name: "Tiếp tục", exact: true, disabled: false }).waitFor();
      stack.hold();
      await page.getByRole("button", { name: "Tiếp tục", exact: true }).click();
      await page.locator(".page-head .subtitle", { hasText: /^MekongTide/ }).waitFor();
      await page.getByRole("button", { name: "Tạm dừng", exact: true }).waitFor();
      assert.equal(await banner.count(), 1, "the notice stays while it collects for the new account");
      await settle(page);
    });
  });

  it("ends with items to check, or failed", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "finished_with_issues" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
      stack.runUntil("end");
      await page.locator("h1", { hasText: "Collection finished" }).waitFor();
      await page.locator(".collect-title-pill", { hasText: "3 items to check" }).waitFor();
      await settlesTo(() => page.locator(".collect-issue-row").count(), 3, "the items to check");
      await shoot(page, "collect-result-issues-en-light");
      await settle(page);
    });
    await withStack({ scenario: "collect_failed" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect", colorScheme: "dark", locale: "vi-VN" });
      stack.runUntil("end");
      await page.locator(".collect-result .banner.crit").waitFor();
      assert.equal(await page.locator(".collect-tiles").count(), 0, "a failed job shows no figures");
      await shoot(page, "collect-failed-vi-dark");
      await settle(page);
    });
  });

  it("pauses and resumes the update of results and payouts", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
      await page.locator(".lead-card").waitFor();
      await stack.request("collect.results");
      await page.locator(".collect-run").waitFor();
      await page.getByRole("button", { name: "Pause" }).click();
      // Let go only once the worker has the job pausing (Resume shows, still off):
      // let go before, the job would step to its end and never pause.
      await page.getByRole("button", { name: "Resume", disabled: true }).waitFor();
      stack.runUntil("paused");
      await page.locator(".collect-status h3", { hasText: "Paused" }).waitFor();
      await shoot(page, "collect-results-paused-en-light");
      // Held while it resumes, for the same reason as above; once paused, not
      // while still pausing (Resume is off then), or it would stay pausing.
      await page.getByRole("button", { name: "Resume", disabled: false }).waitFor();
      stack.hold();
      await page.getByRole("button", { name: "Resume" }).click();
      await page.getByRole("button", { name: "Pause" }).waitFor();
      stack.runUntil("end");
      await page.locator("h1", { hasText: /^Collection (complete|finished)/ }).waitFor();
      await settle(page);
    });
  });

  it("hides the browser checklist for the simulated worker", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "browser_closed" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/collect" });
      await page.locator(".lead-card-title", { hasText: "Not connected to PokerCraft" }).waitFor();
      // The status chip leaves "Starting…" once the snapshot, with its "fake" flag, is in.
      await page.waitForFunction(() => {
        const title = document.querySelector(".status-chip-title")?.textContent ?? "";
        return title !== "" && title !== "Starting…";
      });
      assert.equal(await page.locator(".preflight-card").count(), 0);
      await settle(page);
    });
  });
});
