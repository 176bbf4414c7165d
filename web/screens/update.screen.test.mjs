// Screen tests of the self-update: the prompt after the page's automatic
// check and the update control in Settings, in Chromium against the
// development bridge. The page gets a stand-in shell (fakeShell.mjs) whose
// updater answers only what the test tells it: each check waits for its
// answer, each download for the progress events and the end the test sends.
// The worker looks as the program runs it, so the automatic check is due.
// Screenshots: test-artifacts/screens/.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { useFakeShell } from "./fakeShell.mjs";
import { TEST_MS, openPage, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The build the page under test was made as, and the one the offer brings. */
const FROM_BUILD = "20261028003";
const OFFER = {
  version: "2026.1029.1",
  date: "2026-10-29T08:00:00Z",
  notes: "Faster ZIP imports.\nThe replayer keeps its speed between hands.",
};
const TO_BUILD = "20261029001";

/** The settings page inside the stand-in shell with its updater, loaded afresh. */
async function openInShell(stack, options = {}) {
  const page = await openPage(browser(), stack, { hash: "#/settings", ...options });
  await useFakeShell(page.context(), { updater: true, programWorker: true });
  await page.reload();
  return page;
}

/** Waits for the page's `nth` check (counted from the page's start) and answers it. */
async function answerCheck(page, nth, answer) {
  await page.waitForFunction(
    (n) => window.__screenShell.updater.checks === n && window.__screenShell.updater.pendingChecks.length === 1,
    nth,
  );
  await page.evaluate((value) => window.__screenShell.updater.answerCheck(value), answer);
}

/** Answers the page's first check with the offer and starts installing it from the prompt. */
async function installFromPrompt(page) {
  await answerCheck(page, 1, OFFER);
  const prompt = page.getByRole("alertdialog", { name: "Update available" });
  await prompt.getByRole("button", { name: "Update now" }).click();
  return prompt;
}

/** Waits for the download to be under way, then sends its events: [name, argument] pairs. */
async function download(page, events) {
  await page.waitForFunction(() => window.__screenShell.updater.download !== null);
  await page.evaluate((steps) => {
    for (const [name, value] of steps) window.__screenShell.updater[name](value);
  }, events);
}

/** Ends the download: installed (null) or failed with `failure`. */
async function endDownload(page, failure = null) {
  await page.evaluate((value) => window.__screenShell.updater.end(value), failure);
}

/**
 * The update's native calls and update records, in the order the page made
 * them, once there are `count` of them.
 */
async function updateCalls(page, count) {
  const calls = () =>
    window.__screenShell.updater.calls.filter(
      (call) => call.cmd !== "worker_request" || call.params?.name === "update_result",
    );
  await page.waitForFunction(`(${calls})().length >= ${Number(count)}`);
  return page.evaluate(calls);
}

const record = (ok) => ({
  cmd: "worker_request",
  method: "telemetry.record",
  params: { name: "update_result", props: { from_build: FROM_BUILD, to_build: TO_BUILD, ok } },
});
const CHECK = { cmd: "plugin:updater|check" };
const DOWNLOAD = { cmd: "plugin:updater|download_and_install" };
const CANCEL = { cmd: "plugin:updater|cancel" };
const STOP = { cmd: "worker_stop" };
const RELAUNCH = { cmd: "plugin:process|restart" };

/** The progress line's text and its bar's value (null while the length is unknown). */
async function progress(page, scope) {
  const line = scope.locator(".upd-progress");
  return {
    text: (await line.locator("p").textContent()).trim(),
    value: await line.getByRole("progressbar").getAttribute("aria-valuenow"),
  };
}

/** Scrolls the main area to its end, where Settings has its version row. */
async function scrollToEnd(page) {
  await page.locator("#main").evaluate((main) => main.scrollTo(0, main.scrollHeight));
}

/** Whether the element of `locator` is written in the error tone of the current theme. */
async function inErrorTone(locator) {
  return locator.evaluate((element) => {
    const probe = document.createElement("span");
    probe.style.color = "var(--tf-crit-ink)";
    element.append(probe);
    const crit = getComputedStyle(probe).color;
    probe.remove();
    return getComputedStyle(element).color === crit;
  });
}

async function noFailures(page) {
  assert.deepEqual(page.failures, [], "the page ran without errors");
  assert.deepEqual(await page.evaluate(() => window.__screenShell.missing), [], "no native command went missing");
}

describe("self-update", () => {
  it("offers a found update once per page life, with its notes, and lets it wait", { timeout: TEST_MS }, async () => {
    await withStack({ scenario: "connected" }, async (stack) => {
      const page = await openInShell(stack);
      await answerCheck(page, 1, OFFER);
      const prompt = page.getByRole("alertdialog", { name: "Update available" });
      await prompt.waitFor();
      await prompt
        .getByText("Feltcompass 20261029001 is available. Update now? The app restarts after installing.")
        .waitFor();
      assert.equal(await prompt.locator(".upd-notes").textContent(), OFFER.notes);
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Later", "Later has the focus");
      assert.equal(await prompt.getByRole("button", { name: "Update now" }).isEnabled(), true);
      await shoot(page, "update-prompt-en-light");

      // Later closes it; in the same page life only a check of the user's own
      // finds the update again, in Settings, and the prompt stays closed.
      await prompt.getByRole("button", { name: "Later" }).click();
      await prompt.waitFor({ state: "detached" });
      const control = page.locator(".upd-control");
      await control.getByRole("button", { name: "Check for updates" }).click();
      await answerCheck(page, 2, OFFER);
      await control.getByText("Version 20261029001 is available.").waitFor();
      assert.equal(await prompt.count(), 0, "the prompt does not come back");

      // A new page life checks again and asks again; Escape closes the prompt.
      await page.reload();
      await answerCheck(page, 1, OFFER);
      await prompt.waitFor();
      await page.keyboard.press("Escape");
      await prompt.waitFor({ state: "detached" });
      assert.deepEqual(await updateCalls(page, 1), [CHECK], "nothing was downloaded");
      await noFailures(page);
    });
  });

  it(
    "checks by itself only for the program's own worker, and offers nothing outside the shell",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        // A plain browser: no shell, so no update control in the version row.
        const plain = await openPage(browser(), stack, { hash: "#/settings" });
        await plain.getByText("20261028003 (preview)", { exact: false }).waitFor();
        assert.equal(await plain.locator(".upd-control").count(), 0);
        assert.deepEqual(plain.failures, []);
        await plain.context().close();

        // The development bridge's simulated worker: the page's only check is
        // the one the user asks for in Settings.
        const page = await openPage(browser(), stack, { hash: "#/settings" });
        await useFakeShell(page.context(), { updater: true });
        await page.reload();
        const control = page.locator(".upd-control");
        await control.getByRole("button", { name: "Check for updates" }).click();
        await answerCheck(page, 1, OFFER);
        await control.getByText("Version 20261029001 is available.").waitFor();
        assert.equal(await page.getByRole("alertdialog").count(), 0);
        await noFailures(page);
      });
    },
  );

  it(
    "installs from the prompt with its progress, records the result, stops the worker, then relaunches",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openInShell(stack);
        const prompt = await installFromPrompt(page);

        // Before the download tells its length: no percentage yet; only Cancel.
        await prompt.getByText("Downloading…", { exact: true }).waitFor();
        assert.deepEqual(await prompt.getByRole("button").allTextContents(), ["Cancel"]);
        assert.deepEqual(await progress(page, prompt), { text: "Downloading…", value: null });

        await download(page, [["started", 4_000_000]]);
        await prompt.getByText("Downloading… 0%").waitFor();
        await download(page, [["progress", 1_000_000]]);
        await prompt.getByText("Downloading… 25%").waitFor();
        await download(page, [["progress", 2_000_000]]);
        await prompt.getByText("Downloading… 75%").waitFor();
        assert.deepEqual(await progress(page, prompt), { text: "Downloading… 75%", value: "75" });
        await shoot(page, "update-prompt-downloading-en-light");
        await download(page, [
          ["progress", 1_000_000],
          ["finished", undefined],
        ]);
        await prompt.getByText("Downloading… 100%").waitFor();
        // The package is in and the shell installs it: Escape comes too late
        // and changes nothing.
        await page.keyboard.press("Escape");
        assert.deepEqual(await updateCalls(page, 3), [CHECK, DOWNLOAD, CANCEL]);

        await endDownload(page);
        await prompt.getByText("Restarting…").waitFor();
        assert.equal(await prompt.getByRole("button").count(), 0);
        // The result is recorded (and answered) before the worker is stopped,
        // and the worker is stopped before the program relaunches.
        assert.deepEqual(await updateCalls(page, 6), [CHECK, DOWNLOAD, CANCEL, record(true), STOP, RELAUNCH]);
        await shoot(page, "update-prompt-restarting-en-light");
        await noFailures(page);
      });
    },
  );

  it(
    "can be left while it downloads: Escape stops the download, and Settings offers the update again",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openInShell(stack);
        const prompt = await installFromPrompt(page);
        // A server that stops sending at 40 %.
        await download(page, [
          ["started", 1000],
          ["progress", 400],
        ]);
        await prompt.getByText("Downloading… 40%").waitFor();
        assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Cancel", "Cancel has the focus");
        await shoot(page, "update-prompt-downloading-cancel-en-light");

        await page.keyboard.press("Escape");
        await prompt.waitFor({ state: "detached" });
        assert.equal(await page.evaluate(() => window.__screenShell.updater.download), null, "the download stopped");
        assert.deepEqual(await updateCalls(page, 4), [CHECK, DOWNLOAD, CANCEL, record(false)]);
        assert.equal(await page.getByRole("alertdialog").count(), 0, "a stopped download shows no failure");

        const control = page.locator(".upd-control");
        await control.getByRole("button", { name: "Check for updates" }).click();
        await answerCheck(page, 2, OFFER);
        await control.getByText("Version 20261029001 is available.").waitFor();
        assert.equal(await control.getByRole("button", { name: "Install and restart" }).isEnabled(), true);
        await noFailures(page);
      });
    },
  );

  it(
    "shows the failure of a relaunch after an installation that was recorded as done",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openInShell(stack);
        await page.evaluate(() => {
          window.__screenShell.updater.failing["plugin:process|restart"] = "restart refused";
        });
        const prompt = await installFromPrompt(page);
        await download(page, [["started", 10]]);
        await endDownload(page);
        await prompt
          .getByText("The update could not be installed; this version keeps running unchanged.", { exact: false })
          .waitFor();
        assert.deepEqual(await updateCalls(page, 5), [CHECK, DOWNLOAD, record(true), STOP, RELAUNCH]);
        await prompt.getByRole("button", { name: "Close" }).click();
        await prompt.waitFor({ state: "detached" });
        await noFailures(page);
      });
    },
  );

  it(
    "shows a failed download without a known length, and installs on a later try from Settings, in Vietnamese and dark",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openInShell(stack, { colorScheme: "dark", locale: "vi-VN" });
        await answerCheck(page, 1, { version: OFFER.version, date: null, notes: null });
        const prompt = page.getByRole("alertdialog", { name: "Có bản cập nhật" });
        await prompt
          .getByText("Đã có Feltcompass 20261029001. Cập nhật ngay? Ứng dụng sẽ khởi động lại sau khi cài đặt.")
          .waitFor();
        assert.equal(await prompt.locator(".upd-notes").count(), 0, "no notes, no notes box");
        await shoot(page, "update-prompt-vi-dark");
        await prompt.getByRole("button", { name: "Cập nhật ngay" }).click();

        // Without a content length the whole download shows no percentage.
        await download(page, [
          ["started", null],
          ["progress", 500_000],
          ["progress", 500_000],
        ]);
        await prompt.getByText("Đang tải xuống…", { exact: true }).waitFor();
        assert.deepEqual(await progress(page, prompt), { text: "Đang tải xuống…", value: null });

        await endDownload(page, "signature mismatch");
        const failure = prompt
          .getByRole("paragraph")
          .filter({ hasText: "Không cài được bản cập nhật; phiên bản này vẫn chạy như cũ." });
        await failure.waitFor();
        assert.equal(await inErrorTone(failure), true, "the failure is an error line");
        assert.deepEqual(await updateCalls(page, 3), [CHECK, DOWNLOAD, record(false)]);
        await shoot(page, "update-prompt-failed-vi-dark");
        assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Đóng", "Close has the focus");
        await prompt.getByRole("button", { name: "Đóng" }).click();
        await prompt.waitFor({ state: "detached" });

        // The way the failure points to: Settings → Check for updates.
        const control = page.locator(".upd-control");
        await control.getByRole("button", { name: "Kiểm tra cập nhật" }).click();
        await answerCheck(page, 2, OFFER);
        await control.getByText("Đã có phiên bản 20261029001.").waitFor();
        assert.equal(await control.locator(".upd-notes").textContent(), OFFER.notes);
        await scrollToEnd(page);
        await shoot(page, "update-control-offer-vi-dark");
        await control.getByRole("button", { name: "Cài đặt và khởi động lại" }).click();
        await download(page, [
          ["started", 200],
          ["progress", 100],
        ]);
        await control.getByText("Đang tải xuống… 50%").waitFor();
        await shoot(page, "update-control-downloading-vi-dark");
        await endDownload(page);
        await control.getByText("Đang khởi động lại…").waitFor();
        assert.deepEqual(await updateCalls(page, 8), [
          CHECK,
          DOWNLOAD,
          record(false),
          CHECK,
          DOWNLOAD,
          record(true),
          STOP,
          RELAUNCH,
        ]);
        await noFailures(page);
      });
    },
  );

  // Installing is refused while a collection works or the analysis is being
  // built; a paused collection does not hold it back.
  const rebuild = (stack) => stack.request("analysis.rebuild", {});
  for (const [situation, scenario, control, prepare, busy] of [
    ["a collection downloads", "collecting", { hold: true, until: "download" }, null, true],
    // The held rebuild stays at its first step: the analysis "building".
    ["the analysis is rebuilt", "connected", { hold: true }, rebuild, true],
    // Only the build's announcement: the analysis itself still says verified.
    ["the worker announces an analysis build", "analysis_building", { hold: true }, null, true],
    ["a collection is paused", "paused", { hold: true }, null, false],
  ]) {
    it(`${busy ? "refuses" : "allows"} installing while ${situation}`, { timeout: TEST_MS }, async () => {
      await withStack({ scenario, control }, async (stack) => {
        await prepare?.(stack);
        const page = await openInShell(stack);
        await answerCheck(page, 1, OFFER);
        const prompt = page.getByRole("alertdialog", { name: "Update available" });
        const hint = "Wait until collection or the analysis build finishes.";
        if (busy) await prompt.getByText(hint).waitFor();
        else await prompt.getByText("Feltcompass 20261029001 is available.", { exact: false }).waitFor();
        assert.equal(await prompt.getByRole("button", { name: "Update now" }).isDisabled(), busy);
        assert.equal(await prompt.getByText(hint).count(), busy ? 1 : 0);
        assert.equal(await prompt.getByRole("button", { name: "Later" }).isEnabled(), true);
        if (busy) await shoot(page, `update-prompt-busy-while-${situation.replaceAll(" ", "-")}-en-light`);

        // The same in Settings, where the hint is also the button's title.
        await prompt.getByRole("button", { name: "Later" }).click();
        const settings = page.locator(".upd-control");
        await settings.getByRole("button", { name: "Check for updates" }).click();
        await answerCheck(page, 2, OFFER);
        const install = settings.getByRole("button", { name: "Install and restart" });
        await install.waitFor();
        assert.equal(await install.isDisabled(), busy);
        assert.equal(await install.getAttribute("title"), busy ? hint : null);
        assert.equal(await settings.getByText(hint).count(), busy ? 1 : 0);
        await noFailures(page);
      });
    });
  }

  it(
    "shows in Settings a check under way, the latest version, a failed check, an offer and a failed installation",
    { timeout: TEST_MS },
    async () => {
      await withStack({ scenario: "connected" }, async (stack) => {
        const page = await openInShell(stack);
        // Nothing newer at start: the prompt stays hidden, the control idle.
        await answerCheck(page, 1, null);
        const control = page.locator(".upd-control");
        const checkLink = control.getByRole("button", { name: "Check for updates" });
        await checkLink.click();
        const checking = control.filter({ hasText: "Checking for updates…" });
        await checking.waitFor();
        assert.equal(await checking.getAttribute("role"), "status");
        await scrollToEnd(page);
        await shoot(page, "update-control-checking-en-light");

        await answerCheck(page, 2, null);
        await control.getByText("You have the latest version.").waitFor();
        await shoot(page, "update-control-latest-en-light");

        await checkLink.click();
        await answerCheck(page, 3, { fail: "HTTP 503" });
        const failed = control.getByRole("alert");
        await failed.filter({ hasText: "The update could not be checked or installed. Try again later." }).waitFor();
        assert.equal(await inErrorTone(failed), true, "the failure is an error line");
        assert.equal(await checkLink.isVisible(), true, "the check can be tried again");
        await shoot(page, "update-control-failed-en-light");

        await checkLink.click();
        await answerCheck(page, 4, OFFER);
        await control.getByText("Version 20261029001 is available.").waitFor();
        assert.equal(await control.locator(".upd-notes").textContent(), OFFER.notes);
        const install = control.getByRole("button", { name: "Install and restart" });
        assert.equal(await install.isEnabled(), true);
        await scrollToEnd(page);
        await shoot(page, "update-control-offer-en-light");

        // A failed installation shows the same failure, and the check again.
        await install.click();
        await download(page, [
          ["started", 1000],
          ["progress", 250],
        ]);
        await control.getByText("Downloading… 25%").waitFor();
        await endDownload(page, "no space left on device (os error 28)");
        await failed.filter({ hasText: "The update could not be checked or installed. Try again later." }).waitFor();
        assert.equal(await checkLink.isVisible(), true);
        assert.deepEqual(await updateCalls(page, 6), [CHECK, CHECK, CHECK, CHECK, DOWNLOAD, record(false)]);
        assert.equal(await page.getByRole("alertdialog").count(), 0, "the prompt never showed");
        await noFailures(page);
      });
    },
  );
});
