// Screen tests of the settings page: each control changes its own field of
// the worker's settings record and nothing else, the choice survives a new
// start of the page, and language and theme apply at once. The stand-in
// keeps the record in standin/scenarios/<scenario>/settings.json under its
// data root. Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { TEST_MS, openPage, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The record the worker stored; null while nothing has been changed yet (the scenario's defaults hold). */
function storedRecord(stack) {
  try {
    return JSON.parse(
      readFileSync(path.join(stack.dataRoot, "standin", "scenarios", "connected", "settings.json"), "utf8"),
    );
  } catch (error) {
    if (error.code === "ENOENT") return null;
    throw error;
  }
}

/**
 * Waits until the stored `field` holds `value`; the rest of the record must
 * be as `before` had it (when there was a stored record before).
 */
async function waitForStored(stack, before, field, value) {
  const deadline = Date.now() + 60_000;
  let now = storedRecord(stack);
  while (now?.[field] !== value && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    now = storedRecord(stack);
  }
  assert.equal(now?.[field], value, `"${field}" was stored`);
  if (before !== null) assert.deepEqual(now, { ...before, [field]: value }, `only "${field}" changed`);
  return now;
}

describe("settings", () => {
  it(
    "saves each control's own field, keeps it across a new start, and applies language and theme at once",
    {
      timeout: TEST_MS,
    },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openPage(browser(), stack, { hash: "#/settings" });
        await page.getByRole("heading", { name: "Settings" }).waitFor();
        await shoot(page, "settings-en-light");

        let record = storedRecord(stack);
        await page.getByRole("combobox", { name: "Hands included in analysis" }).selectOption("all");
        record = await waitForStored(stack, record, "analysis_policy", "all");

        const notify = page.getByRole("switch", { name: "Notify me when something needs attention" });
        const notifyWas = (await notify.getAttribute("aria-checked")) === "true";
        await notify.click();
        record = await waitForStored(stack, record, "notify", !notifyWas);

        await page.getByRole("combobox", { name: "Appearance" }).selectOption("dark");
        record = await waitForStored(stack, record, "theme", "dark");
        await page.waitForFunction(() => document.documentElement.getAttribute("data-theme") === "dark");

        await page.getByRole("combobox", { name: "Language" }).selectOption("vi");
        record = await waitForStored(stack, record, "language", "vi");
        await page.getByRole("heading", { name: "Cài đặt" }).waitFor();
        await shoot(page, "settings-vi-dark");

        // A new start of the page shows what the worker kept.
        await page.reload();
        await page.getByRole("heading", { name: "Cài đặt" }).waitFor();
        assert.equal(await page.getByRole("combobox", { name: "Hand được đưa vào phân tích" }).inputValue(), "all");
        assert.equal(await page.getByRole("combobox", { name: "Giao diện" }).inputValue(), "dark");
        assert.equal(
          await page.getByRole("switch", { name: "Báo cho tôi khi có việc cần xử lý" }).getAttribute("aria-checked"),
          String(!notifyWas),
        );
        assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-theme")), "dark");
        assert.deepEqual(storedRecord(stack), record, "reopening the page changed nothing");
        assert.deepEqual(page.failures, [], "the page ran without errors");
      });
    },
  );
});
