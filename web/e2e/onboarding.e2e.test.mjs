// End-to-end test of a first start of the real program: the stand-in
// worker's "first_run" demo (no account, Safari closed, not onboarded) on a
// fresh data root of its own. Onboarding shows instead of the main layout,
// follows the worker from the welcome through the login to the connected
// account, and ends in the collect screen; it does not come back once left.
// The worker's login steps are held until the test lets them go. Needs what
// shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/onboarding.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-onboarding.log and
// screenshots of the window to test-artifacts/e2e-onboarding-*.png.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { writeControl } from "../testing/standinControl.mjs";
import { ProgramSession, e2eRequirements, runFolders, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 240_000;
const SHOWN_MS = 90_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-onboarding.log" });

// A data root and user folders of this run only; the worker plays "first_run".
const { dataRoot } = runFolders("onboarding", "first_run");
writeControl(dataRoot, { hold: true });

const screenshot = (name, t) => app.saveScreenshot(`onboarding-${name}`, t);

/** Waits for the onboarding panel's title to read `title`. */
const titleShown = (title) =>
  until(`the onboarding title "${title}"`, SHOWN_MS, async () =>
    (await app.textOf(".onboarding .ob-title")) === title ? title : undefined,
  );

const currentStep = () => app.textOf('.ob-step[aria-current="step"] .ob-step-title');

/** Waits for a button whose trimmed text is `text` that can be pressed, and presses it. */
const clickButton = (text) =>
  app.clickShown(
    `the button "${text}"`,
    `return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled) ?? null;`,
    [text],
    SHOWN_MS,
  );

if (missing.length > 0 && required) {
  describe("a first start of the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("a first start of the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);

    it("walks onboarding from the welcome to a connected account", { timeout: TEST_MS }, async (t) => {
      await titleShown("Welcome to Feltcompass");
      assert.equal(await currentStep(), "Welcome");
      assert.equal(await app.execute('return document.querySelector("nav") === null;'), true, "no main layout");
      await screenshot("welcome", t);

      await clickButton("Connect PokerCraft");
      await titleShown("Open PokerCraft in Safari");
      assert.equal(await currentStep(), "Open PokerCraft in Safari");
      await screenshot("waiting", t);

      // The user logs in; the worker identifies the nickname and connects it.
      writeControl(dataRoot, {});
      await titleShown("You are connected");
      assert.equal(await currentStep(), "Choose hands to collect");
      const account = await app.shown(
        "the connected account",
        `const text = [...document.querySelectorAll(".onboarding .ob-main *")]
          .map((e) => e.textContent.trim()).find((t) => t.startsWith("Connected: ")); return text ?? null;`,
        [],
        SHOWN_MS,
      );
      assert.match(account, /^Connected: LotusPond · NATURAL8/);
      await screenshot("connected", t);

      await clickButton("Choose hands to collect");
      await app.routeLike(/^#\/collect$/, SHOWN_MS);
      await app.shown("the main layout", 'return document.querySelector("nav");', [], SHOWN_MS);
      await screenshot("collect", t);

      // Onboarded is kept by the worker: the page loaded again goes straight to the main layout.
      await app.execute("location.reload();");
      await app.shown("the main layout after a reload", 'return document.querySelector("nav");', [], SHOWN_MS);
      assert.equal(await app.execute('return document.querySelector(".onboarding") === null;'), true);
    });
  });
}
