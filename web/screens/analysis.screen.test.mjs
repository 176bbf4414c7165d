// Screen tests of the overview, the hero analysis and the ICM spots on the
// stand-in worker's demo analysis, and the ICM note on a hand page.
// Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { TEST_MS, openPage, settled, settlesTo, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

describe("analysis screens", () => {
  it("show the overview, the hero analysis and the ICM spots of the demo set", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/overview" });
      await settled(page, ".ov-focus");
      await page.getByRole("heading", { name: "Form: last 30 days" }).waitFor();
      assert.match(await page.locator(".ov-focus .ov-eyebrow").textContent(), /Today’s focus/);
      await settlesTo(() => page.locator(".line-chart polyline").count(), 2, "both graph series drawn");
      await shoot(page, "overview-en-light");

      await page.getByRole("link", { name: "Full check-up →" }).click();
      await settled(page, ".rp-checkup");
      await page.getByRole("heading", { name: "To fix" }).waitFor();
      await page.getByRole("radio", { name: "Results" }).click();
      await page.getByRole("radio", { name: "Buy-in" }).click();
      await page.waitForFunction(() => location.hash === "#/reports?rtab=buyin");
      await page.locator(".rp-results-table tbody tr").first().waitFor();
      await shoot(page, "reports-en-light");

      await page.goto(`${stack.baseUrl}/#/icm`);
      await settled(page, ".icm-lead");
      await page.locator(".icm-table tbody tr").first().waitFor();
      await shoot(page, "icm-en-light");
      await page.locator(".icm-top .btn.primary").click();
      await page.waitForFunction(() => /^#\/hands\/[^/?]+$/.test(location.hash));
      await page.getByRole("heading", { name: "ICM spot" }).waitFor();
      await shoot(page, "hand-icm-note-en-light");
      assert.deepEqual(page.failures, [], "the pages ran without errors");
      await page.context().close();
    });
  });

  it("read in Vietnamese and dark", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openPage(browser(), stack, { hash: "#/overview", colorScheme: "dark", locale: "vi-VN" });
      await settled(page, ".ov-focus");
      await page.getByRole("heading", { name: "Phong độ: 30 ngày gần nhất" }).waitFor();
      await shoot(page, "overview-vi-dark");
      await page.goto(`${stack.baseUrl}/#/reports`);
      await settled(page, ".rp-checkup");
      await page.getByRole("heading", { name: "Cần sửa" }).waitFor();
      await shoot(page, "reports-vi-dark");
      await page.goto(`${stack.baseUrl}/#/icm`);
      await settled(page, ".icm-lead");
      await page.getByRole("heading", { name: "Tất cả spot" }).waitFor();
      await shoot(page, "icm-vi-dark");
      assert.deepEqual(page.failures, [], "the pages ran without errors");
      await page.context().close();
    });
  });
});
