// Screen tests of onboarding: a first start of the stand-in worker (no
// account, Safari closed, not onboarded) behind the development bridge, the
// page built and served by Vite, Debian's Chromium in front. The worker's
// login steps are held until the test lets them go. Screenshots:
// test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, sharedBrowser, shoot, startStack } from "./harness.mjs";

// A limit that only a broken page or worker reaches: the machine may be busy.
const TEST_MS = 240_000;

const browser = sharedBrowser();

/** Runs `body` with a first-run stack, always stopping it. */
async function withFirstRun(body) {
  const stack = await startStack({ scenario: "first_run" });
  try {
    await body(stack);
  } catch (error) {
    throw new Error(`${error?.message ?? error}\n--- bridge and worker output ---\n${stack.log()}`, { cause: error });
  } finally {
    await stack.stop();
  }
}

const currentStep = (page) => page.locator('.ob-step[aria-current="step"] .ob-step-title');

describe("onboarding", () => {
  it(
    "walks from the welcome through the login to the collect screen, in English and light",
    { timeout: TEST_MS },
    async () => {
      await withFirstRun(async (stack) => {
        const page = await openPage(browser(), stack);
        await page.getByRole("heading", { name: "Welcome to Feltcompass" }).waitFor();
        assert.equal(await currentStep(page).textContent(), "Welcome");
        assert.equal(await page.getByRole("navigation").count(), 0);
        await shoot(page, "onboarding-welcome-en-light");

        await page.getByRole("button", { name: "Connect PokerCraft" }).click();
        await page.getByRole("heading", { name: "Open PokerCraft in Safari" }).waitFor();
        await page.getByText("No login session yet · nothing collected").waitFor();
        await page.getByText(/^waited 0:\d\d$/).waitFor();
        assert.equal(await currentStep(page).textContent(), "Open PokerCraft in Safari");
        await shoot(page, "onboarding-wait-en-light");

        // The user logs in; the worker identifies the new nickname and connects it.
        stack.release();
        await page.getByRole("heading", { name: "You are connected" }).waitFor();
        await page.getByText(/^Connected: LotusPond · NATURAL8/).waitFor();
        assert.equal(await currentStep(page).textContent(), "Choose hands to collect");
        await shoot(page, "onboarding-connected-en-light");

        await page.getByRole("button", { name: "Choose hands to collect" }).click();
        await page.getByRole("navigation").waitFor();
        await page.waitForFunction(() => location.hash === "#/collect");

        // Onboarded is kept: the next start of the page goes straight to the main layout.
        await page.reload();
        await page.getByRole("navigation").waitFor();
        assert.equal(await page.locator(".onboarding").count(), 0);
        assert.deepEqual(page.failures, [], "the page ran without errors");
      });
    },
  );

  it("speaks Vietnamese in the dark and switches to English on request", { timeout: TEST_MS }, async () => {
    await withFirstRun(async (stack) => {
      const page = await openPage(browser(), stack, { colorScheme: "dark", locale: "vi-VN" });
      await page.getByRole("heading", { name: "Chào mừng đến với Feltcompass" }).waitFor();
      assert.equal(await page.getByRole("button", { name: "Tiếng Việt" }).getAttribute("aria-pressed"), "true");
      await shoot(page, "onboarding-welcome-vi-dark");

      await page.getByRole("button", { name: "Kết nối PokerCraft" }).click();
      await page.getByRole("heading", { name: "Mở PokerCraft trong Safari" }).waitFor();
      await page.getByText(/^đã chờ 0:\d\d$/).waitFor();
      await shoot(page, "onboarding-wait-vi-dark");

      await page.getByRole("button", { name: "English" }).click();
      await page.getByRole("heading", { name: "Open PokerCraft in Safari" }).waitFor();
      assert.equal(await page.getByRole("button", { name: "English" }).getAttribute("aria-pressed"), "true");
      await shoot(page, "onboarding-wait-en-dark");
      assert.deepEqual(page.failures, [], "the page ran without errors");
    });
  });
});
