// End-to-end test of the cloud account in the real program, against the
// runnable fake cloud service (tests/fakes, fc_fake_cloud_service): sign-in
// through the desktop's default browser, backup, restore into the worker,
// deletion, AI notes split into several requests and imported, sign-out.
//
// Needs what shell.e2e.test.mjs needs, and:
//   FC_FAKE_CLOUD_SERVICE  the fake service program (ctest sets it)
//   dbus-run-session and gnome-keyring-daemon for a private keyring
//
// The test plays every outside part on its own: the fake service on
// loopback with a CA made at its start (the test build trusts it through
// FC_TEST_CA_FILE and calls it through FC_TEST_CLOUD_URL), a keyring on a
// private session bus, and a browser that is the desktop's https handler
// in private XDG folders and signs the user in at once. The driver's output
// goes to test-artifacts/webdriver-cloud.log, screenshots to
// test-artifacts/e2e-cloud-*.png.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  accessSync,
  constants,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import { describe, it } from "node:test";
import { ARTIFACTS, ProgramSession, e2eRequirements, sessionForTheFile, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 900_000;
const TEST_MS = 240_000;
// A restore of thousands of pages, each one download through the program.
const RESTORE_MS = 480_000;
// How long the page may take to show what a step asked for.
const SHOWN_MS = 120_000;
// Hands per downloaded backup page, so that a restore reads several pages.
const PAGE_HANDS = 400;
// Opponents per prepared notes request (the page's chunk).
const NOTES_CHUNK = 20;
// Requests the AI-notes screen lists.
const REQUESTS_SHOWN = 20;

const requirements = e2eRequirements();
const { program, driverPath, required } = requirements;
const missing = [...requirements.missing];

function executable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

const fakeProgram = process.env.FC_FAKE_CLOUD_SERVICE ? path.resolve(process.env.FC_FAKE_CLOUD_SERVICE) : "";
if (fakeProgram === "") missing.push("FC_FAKE_CLOUD_SERVICE is not set");
else if (!executable(fakeProgram)) missing.push(`FC_FAKE_CLOUD_SERVICE (${fakeProgram}) is not an executable file`);
for (const tool of ["/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon"]) {
  if (!executable(tool)) missing.push(`${tool} is missing`);
}

const app = new ProgramSession({ driverPath, program, logName: "webdriver-cloud.log" });

// A data root, user folders and a keyring home of this run only; the worker
// plays "connected" (two accounts with hands and a verified analysis).
const runDir = mkdtempSync(path.join(os.tmpdir(), "fc-e2e-cloud-"));
const dataRoot = path.join(runDir, "data");
const configHome = path.join(runDir, "config");
const dataHome = path.join(runDir, "share");
const keyringHome = path.join(runDir, "keyring");
for (const dir of [dataRoot, configHome, path.join(dataHome, "applications"), keyringHome]) {
  mkdirSync(dir, { recursive: true });
}
process.on("exit", () => rmSync(runDir, { recursive: true, force: true }));

// ---- the outside parts ----

/** Starts `command` and resolves with its first line of output; it ends when its stdin closes. */
function startWithFirstLine(what, command, args, options) {
  const child = spawn(command, args, { ...options, stdio: ["pipe", "pipe", "pipe"], detached: true });
  let log = "";
  child.stderr.on("data", (chunk) => {
    log = (log + chunk.toString()).slice(-100_000);
  });
  const line = new Promise((resolve, reject) => {
    let out = "";
    const onData = (chunk) => {
      out += chunk.toString();
      const end = out.indexOf("\n");
      if (end >= 0) {
        child.stdout.off("data", onData);
        resolve(out.slice(0, end).trim());
      }
    };
    child.stdout.on("data", onData);
    child.on("error", (e) => reject(new Error(`${what} did not start: ${e.message}`)));
    child.on("exit", (code, signal) =>
      reject(new Error(`${what} ended (${signal ?? code}) before it was ready:\n${log}`)),
    );
  });
  const timer = setTimeout(() => child.kill("SIGKILL"), 60_000);
  return line.finally(() => clearTimeout(timer)).then((first) => ({ child, first, log: () => log }));
}

/** Ends a helper started above: its stdin closes, then its process group goes. */
async function stopHelper(helper) {
  if (helper === null) return;
  helper.child.stdin.end();
  const ended = new Promise((resolve) => {
    if (helper.child.exitCode !== null || helper.child.signalCode !== null) resolve();
    else helper.child.once("exit", resolve);
  });
  const timer = setTimeout(() => {
    try {
      process.kill(-helper.child.pid, "SIGKILL");
    } catch {
      // Already gone.
    }
  }, 20_000);
  await ended;
  clearTimeout(timer);
  try {
    process.kill(-helper.child.pid, "SIGTERM");
  } catch {
    // Nothing of it is left.
  }
}

let fake = null;
let keyring = null;
let service = { base_url: "", ca_file: "" };

/** A request to the fake service itself (its control routes), trusting its CA. */
function fakeRequest(method, route, body) {
  return new Promise((resolve, reject) => {
    const request = https.request(
      `${service.base_url}${route}`,
      {
        method,
        ca: readFileSync(service.ca_file),
        headers: body === undefined ? {} : { "Content-Type": "application/json" },
        timeout: 30_000,
      },
      (res) => {
        let text = "";
        res.on("data", (chunk) => {
          text += chunk;
        });
        res.on("end", () => {
          try {
            resolve(JSON.parse(text));
          } catch (e) {
            reject(new Error(`${method} ${route}: ${res.statusCode}: ${text}`, { cause: e }));
          }
        });
      },
    );
    request.on("timeout", () => request.destroy(new Error(`${method} ${route}: no answer`)));
    request.on("error", reject);
    request.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

const fakeState = () => fakeRequest("GET", "/_fake/state");

/** Makes the fake program the desktop's browser for http and https in this run's XDG folders. */
function installTestBrowser() {
  const quote = (text) => `"${text.replace(/(["`$\\])/g, "\\$1")}"`;
  writeFileSync(
    path.join(dataHome, "applications", "fc-test-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Test browser",
      `Exec=${quote(fakeProgram)} --ca-file ${quote(service.ca_file)} --browse %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;",
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  writeFileSync(
    path.join(configHome, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/https=fc-test-browser.desktop\nx-scheme-handler/http=fc-test-browser.desktop\n",
  );
}

/** A session bus of this run with an unlocked keyring on it; its address. */
async function startKeyring() {
  const env = {
    ...process.env,
    HOME: keyringHome,
    XDG_DATA_HOME: path.join(keyringHome, "data"),
    XDG_RUNTIME_DIR: keyringHome,
  };
  // No display: a keyring prompt must fail at once instead of waiting for nobody.
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  keyring = await startWithFirstLine(
    "the private keyring",
    "/usr/bin/dbus-run-session",
    [
      "--",
      "sh",
      "-c",
      'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && echo "$DBUS_SESSION_BUS_ADDRESS" && exec cat',
    ],
    { env },
  );
  return keyring.first;
}

// ---- page helpers ----

const go = (hash) => app.execute("location.hash = arguments[0];", [hash]);
// The text as shown, with its line breaks (neighbouring elements do not run together).
const textOf = (selector) =>
  app.execute("const e = document.querySelector(arguments[0]); return e ? e.innerText : null;", [selector]);

/** The enabled button (or link button) inside `scope` whose text is `text` (trimmed). */
const BUTTON_BY_TEXT = `
  const [scope, text, exact] = arguments;
  const root = document.querySelector(scope);
  if (root === null) return null;
  return [...root.querySelectorAll("button, a")].find((b) => {
    const t = b.textContent.trim();
    return (exact ? t === text : t.startsWith(text)) && !b.disabled;
  }) ?? null;`;

const clickButton = (scope, text, exact = true) =>
  app.clickShown(`the button "${text}" in ${scope}`, BUTTON_BY_TEXT, [scope, text, exact], SHOWN_MS);

/** Waits until `probe` gives something; a time-out tells what was last seen (`seen` ()). */
async function untilSeen(what, probe, seen, timeoutMs = SHOWN_MS) {
  try {
    return await until(what, timeoutMs, probe);
  } catch (e) {
    throw new Error(`${e.message}\n--- last seen ---\n${seen()}`, { cause: e });
  }
}

/** Waits until the text of `selector` matches `pattern`; the match. */
async function textMatching(selector, pattern) {
  let last = null;
  return untilSeen(
    `${selector} to read ${pattern}`,
    async () => {
      last = await textOf(selector);
      const found = last === null ? null : pattern.exec(last);
      return found ?? undefined;
    },
    () => last,
  );
}

const number = (text) => Number(String(text).replace(/\D/g, ""));
// A count as the page formats it ("13,020"), not run into a figure before it.
const COUNT = String.raw`(?<![\d.,])(\d[\d,.\u00a0\u202f]*)`;

/** The worker's cloud records as it keeps them under the data root. */
function workerCloudState() {
  const file = path.join(dataRoot, "standin", "cloud", "state.json");
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
}

const exchangeFiles = (folder) => {
  const dir = path.join(dataRoot, "cloud", folder);
  return existsSync(dir) ? readdirSync(dir).filter((name) => name.endsWith(".json.gz")) : [];
};

/** "{done} of {total} hands backed up" of the backup card. */
async function backupCounts() {
  const found = await textMatching("#backup", new RegExp(`${COUNT} of ${COUNT} hands backed up`));
  return { done: number(found[1]), total: number(found[2]) };
}

if (missing.length > 0 && required) {
  describe("cloud account in the desktop program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("cloud account in the desktop program", { skip, timeout: WHOLE_FILE_MS }, () => {
    let totalHands = 0;

    sessionForTheFile(app, WHOLE_FILE_MS, {
      async beforeOpen() {
        fake = await startWithFirstLine(
          "the fake cloud service",
          fakeProgram,
          ["--page-hands", String(PAGE_HANDS)],
          {},
        );
        service = JSON.parse(fake.first);
        installTestBrowser();
        const bus = await startKeyring();

        // What the program and everything it starts see.
        Object.assign(process.env, {
          TFD_DATA_ROOT: dataRoot,
          TFW_SCENARIO: "connected",
          XDG_CONFIG_HOME: configHome,
          XDG_DATA_HOME: dataHome,
          DBUS_SESSION_BUS_ADDRESS: bus,
          FC_TEST_CLOUD_URL: service.base_url,
          FC_TEST_CA_FILE: service.ca_file,
        });
      },
      async afterClose() {
        await stopHelper(fake);
        await stopHelper(keyring);
        if (fake !== null) {
          mkdirSync(ARTIFACTS, { recursive: true });
          writeFileSync(path.join(ARTIFACTS, "fake-cloud-service.log"), fake.log());
        }
      },
      onWatchdog() {
        for (const helper of [fake, keyring]) {
          if (helper !== null) helper.child.kill("SIGKILL");
        }
      },
    });

    it("signs in through the default browser", { timeout: TEST_MS }, async (t) => {
      await go("#/settings");
      await textMatching("#account", /Not signed in/);
      await clickButton("#account", "Sign in with Google");
      // The browser plays the user at once; the card shows the account the service named.
      await textMatching("#account", /Signed in as ada@example\.com/);
      await clickButton("#account", "Sign out");
      // Signing out again below ends the session for good; here the way back in is checked.
      await textMatching("#account", /Not signed in/);
      await clickButton("#account", "Sign in with Google");
      await textMatching("#account", /Signed in as ada@example\.com/);
      const state = await fakeState();
      assert.equal(state.signed_in, 1, "one session is alive at the service");
      await app.saveScreenshot("cloud-signed-in", t);
    });

    it("backs up every batch the worker prepared, once", { timeout: TEST_MS }, async (t) => {
      await go("#/settings");
      const before = await backupCounts();
      assert.ok(before.total > 0, "the demo has hands to back up");
      // Usually nothing yet (the engines' first run came before the sign-in);
      // an automatic run may have begun on a slow start, which changes nothing below.
      t.diagnostic(`${before.done} of ${before.total} hands backed up before`);
      totalHands = before.total;

      await clickButton("#backup", "Back up now");
      const after = await until("every hand backed up", SHOWN_MS, async () => {
        const counts = await backupCounts();
        return counts.done === counts.total ? counts : undefined;
      });
      t.diagnostic(`${after.done} of ${after.total} hands backed up`);

      const state = await fakeState();
      const ids = state.batches.map((b) => b.batch_id);
      assert.equal(new Set(ids).size, ids.length, "no batch went up twice");
      assert.ok(
        ids.every((id) => /^[0-9a-f-]{36}$/.test(id)),
        "every batch is one the worker prepared",
      );
      assert.ok(state.batches.length >= 2, "the hands went up in several batches");
      const sent = state.batches.reduce((sum, b) => sum + b.hands, 0);
      assert.equal(sent, totalHands, "the batches hold every hand once");
      const stored = Object.values(state.backup).reduce((sum, n) => sum + n, 0);
      assert.equal(stored, totalHands, "the service holds every hand");
      // Every prepared batch was acknowledged, so the worker kept none.
      assert.deepEqual(exchangeFiles("backup-out"), []);
      assert.deepEqual(Object.keys(workerCloudState().batches), []);
      // The card reads the service's manifest: its usage and the quota.
      await textMatching("#backup", /GB of 2 GB used/);
      await app.saveScreenshot("cloud-backed-up", t);
    });

    it("restores the backup into the worker", { timeout: TEST_MS }, async (t) => {
      await go("#/settings");
      await clickButton("#backup", "Restore");
      await textMatching(".confirm", /Restore your hands from the backup\?/);
      await clickButton(".confirm .actions", "Restore");
      const restored = await textMatching("#backup", new RegExp(`Restored ${COUNT} hands`));
      assert.equal(number(restored[1]), totalHands, "every backed-up hand came back");
      // The downloaded pages were imported and removed.
      assert.deepEqual(exchangeFiles("restore-in"), []);
      await app.saveScreenshot("cloud-restored", t);
    });

    it("deletes the backup only once DELETE is typed", { timeout: TEST_MS }, async (t) => {
      await go("#/settings");
      await clickButton("#backup", "Delete the backup");
      await textMatching(".confirm", /Delete your backup on the server\?/);
      const confirmEnabled = () =>
        app.execute(
          `const b = [...document.querySelectorAll(".confirm .actions button")]
             .find((e) => e.textContent.trim() === "Delete the backup");
           return b ? !b.disabled : null;`,
        );
      const field = 'return document.querySelector(".confirm input");';
      assert.equal(await confirmEnabled(), false, "nothing typed: the delete waits");
      await app.typeShown("the confirmation field", field, [], "delete");
      assert.equal(await confirmEnabled(), false, "the word in lower case does not match");
      await app.typeShown("the confirmation field", field, [], "DELETE");
      await until("the delete button to be enabled", SHOWN_MS, async () =>
        (await confirmEnabled()) ? true : undefined,
      );
      await clickButton(".confirm .actions", "Delete the backup");

      const deleted = await textMatching("#backup", new RegExp(`The backup is deleted: ${COUNT} hands removed`));
      assert.equal(number(deleted[1]), totalHands);
      const state = await fakeState();
      assert.deepEqual(state.backup, {}, "the service holds no hand");
      // The worker forgot what was backed up.
      await until("the card to count nothing backed up", SHOWN_MS, async () =>
        (await backupCounts()).done === 0 ? true : undefined,
      );
      await app.saveScreenshot("cloud-deleted", t);
    });

    // More pages than one request line to the worker can name: thousands of
    // pages of one account, then a backup of several accounts.
    for (const [what, accounts] of [
      ["2,000 pages of one account", { "big-account": 2000 }],
      ["several accounts", { "acct-a": 400, "acct-b": 300, "acct-c": 250 }],
    ]) {
      it(`restores a backup of ${what}, leaving nothing in restore-in`, { timeout: RESTORE_MS }, async (t) => {
        const hands = Object.values(accounts).reduce((sum, n) => sum + n, 0);
        // One hand per page: as many pages as hands.
        const seeded = await fakeRequest("POST", "/_fake/backup/seed", { accounts, page_hands: 1 });
        assert.equal(seeded.seeded, hands);
        await go("#/settings");
        await clickButton("#backup", "Restore");
        await textMatching(".confirm", /Restore your hands from the backup\?/);
        await clickButton(".confirm .actions", "Restore");
        // Downloading and importing thousands of pages takes a while on a busy machine.
        let last = "";
        await untilSeen(
          `"Restored ${hands} hands"`,
          async () => {
            last = (await textOf("#backup")) ?? "";
            const found = new RegExp(`Restored ${COUNT} hands`).exec(last);
            return found !== null && number(found[1]) === hands ? true : undefined;
          },
          () => last,
          RESTORE_MS,
        );
        const left = path.join(dataRoot, "cloud", "restore-in");
        assert.deepEqual(existsSync(left) ? readdirSync(left) : [], [], "every page was imported and removed");
        await app.saveScreenshot(`cloud-restored-${Object.keys(accounts).length}`, t);
      });
    }

    it("requests AI notes in several requests and imports them once written", { timeout: TEST_MS }, async (t) => {
      await go("#/ainotes");
      // Every opponent due a note, selected and sent.
      await clickButton(".notes-page", "Select all", false);
      const request = await app.shown(
        "the request button with its count",
        `const b = [...document.querySelectorAll("button")].find((e) => /^Request AI notes \\(/.test(e.textContent.trim()));
         return b ? b.textContent.trim() : null;`,
        [],
        SHOWN_MS,
      );
      const opponents = number(request);
      assert.ok(opponents > NOTES_CHUNK, `more opponents (${opponents}) than one request holds`);
      const parts = Math.ceil(opponents / NOTES_CHUNK);
      await clickButton("body", "Request AI notes (", false);
      await textMatching("body", new RegExp(`Sent ${parts} requests\\.`));

      // The service got them under the worker's ids, split as prepared.
      const state = await fakeState();
      assert.equal(state.notes_requests.length, parts);
      const sizes = state.notes_requests.map((r) => r.opponents.length);
      assert.equal(
        sizes.reduce((a, b) => a + b, 0),
        opponents,
      );
      assert.ok(
        sizes.every((n) => n <= NOTES_CHUNK),
        `request sizes ${sizes}`,
      );
      const local = workerCloudState().notes_requests;
      assert.deepEqual(
        state.notes_requests.map((r) => r.request_id).sort(),
        local.map((r) => r.request_id).sort(),
        "the service keeps the worker's request ids",
      );
      assert.ok(local.every((r) => r.status === "sent"));
      assert.deepEqual(exchangeFiles("notes-out"), [], "sent request files are gone");

      // The service writes them; a refresh fetches and imports them.
      const completed = await fakeRequest("POST", "/_fake/notes/complete", {});
      assert.equal(completed.completed, parts);
      await clickButton('.notes-page section[aria-labelledby="ai-requests-title"]', "Refresh");
      await until("every request imported by the worker", SHOWN_MS, async () => {
        const requests = workerCloudState().notes_requests;
        return requests.length === parts && requests.every((r) => r.imported_at) ? true : undefined;
      });
      // The card lists the newest requests, the rest in one line.
      const listed = Math.min(parts, REQUESTS_SHOWN);
      let seen = null;
      const shownRequests = await untilSeen(
        "the requests card to show them done and added",
        async () => {
          const card = '.notes-page section[aria-labelledby="ai-requests-title"]';
          const text = await textOf(card);
          seen = text;
          const added = (text.match(/Added to your notes/g) ?? []).length;
          const done = await app.execute(
            'return [...document.querySelectorAll(arguments[0] + " .pill")].filter((e) => e.textContent.trim() === "Done").length;',
            [card],
          );
          return added === listed && done === listed ? text : undefined;
        },
        () => seen,
      );
      if (parts > REQUESTS_SHOWN)
        assert.match(shownRequests, new RegExp(`and ${parts - REQUESTS_SHOWN} older requests`));
      assert.doesNotMatch(shownRequests, /Could not be added/);
      // A note for every opponent sent, kept by the worker.
      assert.equal(Object.keys(workerCloudState().ai_notes).length, opponents);
      assert.deepEqual(exchangeFiles("notes-in"), [], "imported pages are gone");
      await app.saveScreenshot("cloud-ai-notes", t);
    });

    it("signs out", { timeout: TEST_MS }, async (t) => {
      await go("#/settings");
      await clickButton("#account", "Sign out");
      await textMatching("#account", /Not signed in/);
      const state = await fakeState();
      assert.equal(state.signed_in, 0, "the service ended the session");
      await app.saveScreenshot("cloud-signed-out", t);
    });
  });
}
