// End-to-end test of collecting hands in the real program, with the
// stand-in worker's "connected" demo (two accounts with a verified analysis)
// on a fresh data root of its own, and at the end its "browser_closed" demo
// (Safari not open yet) for the browser checklist. The
// worker's job is held and let go step by step through its control file,
// so nothing here waits on the demo's own pace. Needs what
// shell.e2e.test.mjs needs:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/collect.e2e.test.mjs
//
// The driver's output goes to test-artifacts/webdriver-collect.log and
// screenshots of the window to test-artifacts/e2e-collect-*.png.

import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { describe, it } from "node:test";
import { writeControl } from "../testing/standinControl.mjs";
import { ProgramSession, e2eRequirements, handCount, runFolders, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 900_000;
const TEST_MS = 300_000;
const SHOWN_MS = 90_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver-collect.log" });

// A data root and user folders of this run only; the worker plays "connected".
const { dataRoot } = runFolders("collect", "connected");

// The job the test starts stops once for the user: the PokerCraft login
// expires when it reaches the import.
const COLLECT = { incident: "AUTH_REQUIRED", at: "import" };
/** Holds the job where it is (or lets it go up to `until`: a stage, a job state or "end"). */
const hold = (until) => writeControl(dataRoot, { hold: true, collect: COLLECT, ...(until ? { until } : {}) });

// ---- page helpers ----

const go = (hash) => app.execute("location.hash = arguments[0];", [hash]);
const shown = (what, script, args = []) => app.shown(what, script, args, SHOWN_MS);
const screenshot = (name, t) => app.saveScreenshot(`collect-${name}`, t);

const clickButton = (text, scope) => app.clickButton(text, scope, SHOWN_MS);
const textShown = (selector, pattern) => app.textShown(selector, pattern, SHOWN_MS);

/** Waits until `selector` is gone from the page. */
const gone = (selector) =>
  until(`${selector} to go`, SHOWN_MS, async () =>
    (await app.execute("return document.querySelector(arguments[0]) === null;", [selector])) ? true : undefined,
  );

const digits = (text) => Number((text ?? "").replace(/\D/g, ""));

/** The hand total of the hands list (all accounts) once its data is in. */
async function handsListTotal() {
  await go("#/hands");
  return until("the hands list's total", SHOWN_MS, async () => {
    const busy = await app.execute(
      'const l = document.querySelector(".hd-list"); return l === null || l.getAttribute("aria-busy") === "true";',
    );
    if (busy) return undefined;
    return handCount(
      await app.execute('return document.querySelector(".hands-page .page-head .subtitle")?.textContent;'),
    );
  });
}

/** The stand-in worker of this run: the process whose data root is this run's. */
function workerPid() {
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const cmdline = readFileSync(`/proc/${name}/cmdline`, "utf8");
      if (!cmdline.includes("tfworker")) continue;
      const environ = readFileSync(`/proc/${name}/environ`, "utf8").split("\0");
      if (environ.includes(`TFD_DATA_ROOT=${dataRoot}`)) return Number(name);
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return undefined;
}

if (missing.length > 0 && required) {
  describe("collecting in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("collecting in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    let handsBefore;

    sessionForTheFile(app, WHOLE_FILE_MS, { beforeOpen: () => hold() });

    it("previews, starts, pauses and resumes a collection", { timeout: TEST_MS }, async (t) => {
      handsBefore = await handsListTotal();
      assert.ok(handsBefore > 0, "the demo has hands");
      await go("#/collect");
      await textShown(".lead-card .lead-card-title", /^LotusPond · last collected/);
      await clickButton("Check on PokerCraft first");
      await shown("the preview's entries", 'return document.querySelector(".collect-preview tbody tr") ? true : null;');
      const fresh = await app.execute(
        'return [...document.querySelectorAll(".collect-preview tbody .pill")].filter((p) => p.textContent === "New").length;',
      );
      assert.ok(fresh > 0, "the preview lists new entries");
      await screenshot("preview", t);

      await clickButton("Get new hands", ".lead-card");
      await shown("the run view", 'return document.querySelector(".collect-run") ? true : null;');
      hold("download");
      await textShown(".collect-status-text", /^Downloading original ZIP files/);

      // The job finishes its step before it pauses: the test lets that step go, once the
      // worker has the job pausing (Resume shows, still off). Let go before, the job would
      // step on past the download.
      await clickButton("Pause", ".page-head");
      await shown(
        "the job pausing",
        'return [...document.querySelectorAll(".page-head button")].some((b) => b.textContent.trim() === "Resume" && b.disabled) || null;',
      );
      hold("paused");
      await textShown(".collect-status h3", /^Paused$/);
      await screenshot("paused", t);
      hold();
      await clickButton("Resume", ".page-head");
      await shown(
        "the job at work again",
        'return [...document.querySelectorAll(".page-head button")].some((b) => b.textContent.trim() === "Pause") || null;',
      );
    });

    it("offers a restart and resumes when the worker ends mid-job", { timeout: TEST_MS }, async (t) => {
      hold("validate");
      await textShown(".collect-status-text", /^Checking/);
      const pid = await until("the stand-in worker's process", SHOWN_MS, async () => workerPid());
      process.kill(pid, "SIGKILL");

      await textShown(".collect-status h3", /^The collection was interrupted$/);
      await textShown(".banner.crit", /^The collector stopped/);
      await screenshot("interrupted", t);
      await clickButton("Restart collector", ".page-head");
      await until("a new worker", SHOWN_MS, async () => {
        const next = workerPid();
        return next !== undefined && next !== pid ? next : undefined;
      });
      // Resuming waits for the new worker's state to reach the page.
      await clickButton("Resume from last saved point", ".page-head");
      await shown("the job at work again", 'return document.querySelector(".collect-status-text") ? true : null;');
      await gone(".banner.crit");
    });

    it(
      "stops for the user, is fixed through the offered action and ends with the hands in the analysis",
      {
        timeout: TEST_MS,
      },
      async (t) => {
        hold("needs_user");
        await textShown(".incident-title", /PokerCraft/);
        await screenshot("needs-you", t);
        await clickButton("Check again", ".incident-actions");
        await gone(".collect-needs");

        hold("end");
        await textShown(".collect-result h1", /^Collection (complete|finished)$/);
        const imported = digits(
          await shown(
            "the imported hands tile",
            `return [...document.querySelectorAll(".collect-result .stat")]
             .find((s) => s.querySelector(".l")?.textContent === "Hands imported")?.querySelector(".v")?.textContent ?? null;`,
          ),
        );
        assert.ok(imported > 0, "the collection imported hands");
        await screenshot("result", t);

        await clickButton("See new hands");
        await until("the hands list", SHOWN_MS, async () =>
          (await app.execute("return location.hash;")).startsWith("#/hands") ? true : undefined,
        );
        const handsAfter = await handsListTotal();
        assert.equal(handsAfter, handsBefore + imported, "the analysis holds the collected hands");
        await screenshot("hands-after", t);
      },
    );

    it("shows the browser checklist until its checks pass", { timeout: TEST_MS }, async (t) => {
      // The program starts again, its worker playing a Safari that is not open yet
      // and will not let the app drive it until the user allows it.
      await app.close();
      writeControl(dataRoot, { scenario: "browser_closed", browser: { denied: ["automation"] } });
      await app.open();
      await go("#/collect");
      await textShown(".preflight-card .card-title", /^Prepare Safari$/);
      const first = await shown(
        "the failed Safari check",
        'return document.querySelector(".preflight-card .pf-item.fail[data-check=safari_running]") ? true : null;',
      );
      assert.equal(first, true);
      await screenshot("checklist", t);

      // The fix button opens PokerCraft; the re-check then finds the automation switched off.
      await clickButton("I've opened PokerCraft — check", ".preflight-card");
      await shown(
        "the automation check failing",
        'return document.querySelector(".preflight-card .pf-item.fail[data-check=automation]") ? true : null;',
      );
      await gone(".preflight-card .pf-item.fail[data-check=safari_running]");

      // The user allows it; the next check passes, the login is seen and the checklist goes.
      // That check is the user's "Check again" or the card's own, which repeats every few
      // seconds and may come first: either way the card goes.
      writeControl(dataRoot, { scenario: "browser_closed" });
      await app.clickButtonUnlessReached(
        "Check again",
        ".preflight-card",
        'return document.querySelector(".preflight-card") === null;',
        SHOWN_MS,
      );
      await gone(".preflight-card");
      await textShown(".lead-card .lead-card-title", /^LotusPond · last collected/);
      await screenshot("setup-connected", t);
    });
  });
}
