// Screen tests of the AI-notes screen and the cloud cards of Settings in a
// plain browser, where the cloud commands are absent: the stand-in worker's
// notes status in the table and its filter, and every cloud action saying
// that it needs the desktop app instead of failing silently.
// Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, openPage, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The number in a "Matching: n" line. */
async function matching(page) {
  const text =
    (await page
      .locator(".notes-filters")
      .getByText(/^Matching: /)
      .textContent()) ?? "";
  return Number(text.replace(/\D/g, ""));
}

describe("cloud screens", () => {
  it(
    "lists and filters the opponents to note, and asks for the desktop app to send",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openPage(browser(), stack, { hash: "#/ainotes" });
        const table = page.locator(".notes-table");
        await table.locator("tbody tr").first().waitFor();
        await page.getByRole("heading", { level: 1, name: "Opponent notes" }).waitFor();
        await shoot(page, "ainotes-en-light");

        // A selected row is requested: outside the desktop app the flow says so.
        const first = table.locator("tbody tr").first();
        const nickname = (await first.locator("a.row-open strong").textContent())?.trim();
        await first.getByRole("checkbox", { name: `Select ${nickname}` }).check();
        await page.getByRole("button", { name: "Request AI notes (1)" }).click();
        await page.getByRole("alert").getByText("AI notes need the desktop app.").waitFor();

        // The noted opponents: narrowing by label never adds rows.
        await page.getByRole("button", { name: /^Noted \(/ }).click();
        await table.locator("tbody tr").first().waitFor();
        const all = await matching(page);
        assert.ok(all > 0, "the demo has noted opponents");
        await page.getByRole("combobox", { name: "Label" }).selectOption("fish");
        const fish = await matching(page);
        assert.ok(fish <= all);
        if (fish > 0) await table.locator("tbody tr").first().getByText("FISH").waitFor();

        // A row opens the opponent's page, where the single request sits.
        await page.getByRole("combobox", { name: "Label" }).selectOption("all");
        await table.locator("tbody tr").first().click();
        await page.waitForFunction(() => /^#\/players\/\d+$/.test(location.hash));
        await page.getByRole("button", { name: "Write this note with AI" }).waitFor();
        assert.deepEqual(page.failures, [], "the page ran without errors");
        await page.context().close();
      });
    },
  );

  it(
    "shows the account and backup cards signed out, their actions off outside the app",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openPage(browser(), stack, { colorScheme: "dark", locale: "vi-VN", hash: "#/settings" });
        const account = page.locator("#account");
        await account.getByText("Chưa đăng nhập").waitFor();
        assert.equal(await account.getByRole("button", { name: "Đăng nhập bằng Google" }).isDisabled(), true);
        const backup = page.locator("#backup");
        await backup.getByText(/hand/).first().waitFor();
        assert.equal(await backup.getByRole("button", { name: "Khôi phục" }).isDisabled(), true);
        assert.equal(await backup.getByRole("button", { name: "Xóa bản sao lưu" }).isDisabled(), true);
        await shoot(page, "settings-cloud-vi-dark");

        await page.goto(`${stack.baseUrl}/#/ainotes`);
        await page.locator(".notes-table tbody tr").first().waitFor();
        await page.locator(".notes-card").getByText("AI note cần ứng dụng máy tính.").first().waitFor();
        await shoot(page, "ainotes-vi-dark");
        assert.deepEqual(page.failures, [], "the page ran without errors");
        await page.context().close();
      });
    },
  );
});
