// Harness of the screen tests: the page built by Vite and served by
// `vite preview`, the development bridge with the stand-in worker behind
// it, and Debian's Chromium driven through playwright-core (never a
// downloaded browser). Screenshots go to test-artifacts/screens/ at the
// repository root.
//
// Each stack (bridge + worker + preview server) gets its own free loopback
// ports and its own data root, so it runs beside a developer's `npm run dev`.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { isDeepStrictEqual } from "node:util";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { freeLoopbackPort, sleep } from "../testing/loopback.mjs";
import { writeControl } from "../testing/standinControl.mjs";

export const WEB_DIR = fileURLToPath(new URL("../", import.meta.url));
const REPO_ROOT = path.resolve(WEB_DIR, "..");
export const SHOTS_DIR = path.join(REPO_ROOT, "test-artifacts", "screens");
export const BRIDGE = path.join(WEB_DIR, "dev", "bridge-server.mjs");

/** Debian's Chromium, started through a script that merges the lists of features turned off. */
export const CHROMIUM = path.join(WEB_DIR, "screens", "chromium.sh");
/**
 * What Chromium would do for each context that no test needs:
 * - headless, each context still gets a window with an address bar, whose
 *   two suggestion pop-ups are web pages of their own, each in a renderer of
 *   its own (about as much CPU as the page under test takes to load);
 * - a spare renderer kept ready for a navigation to another site, which no
 *   test makes.
 */
const CHROMIUM_FEATURES_OFF = ["WebUIOmniboxPopup", "WebUIOmniboxAimPopup", "SpareRendererForSitePerProcess"];
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  `--disable-features=${CHROMIUM_FEATURES_OFF.join(",")}`,
];
/** The main window's size. */
export const VIEWPORT = { width: 1440, height: 900 };
/** The main window's smallest size. */
export const SMALLEST_VIEWPORT = { width: 1100, height: 700 };
/**
 * How long a page waits for something by default: a limit only a broken
 * page or worker reaches, since the machine may be busy.
 */
export const WAIT_MS = 60_000;

/** A limit for one screen test that only a broken page or worker reaches: the machine may be busy. */
export const TEST_MS = 300_000;

/**
 * Reads `read()` again until `accept` holds for what it answers, under the
 * harness's limit, and answers that value: after an action the page may
 * still be on its way to the state a test checks, so a value read once may
 * be one from before the action took effect. On the limit it fails with the
 * last value read.
 */
export async function until(read, accept, what = "the expected state", limit = WAIT_MS) {
  const deadline = Date.now() + limit;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) {
      assert.fail(`${what}: still ${JSON.stringify(value)} after ${limit / 1000} s`);
    }
    await sleep(50);
  }
}

/** Asserts that `read()` comes to answer `expected` (deeply equal) once the page has settled. */
export async function settlesTo(read, expected, message = "the settled value") {
  await until(
    read,
    (value) => isDeepStrictEqual(value, expected),
    `${message} (waiting for ${JSON.stringify(expected)})`,
  );
}

/**
 * Tells the test files which folder holds what every stack of one run
 * shares: the built page and the stand-in's compiled Python modules. Set by
 * screens/run.mjs (`npm run test:screens`), which builds the page there once
 * for all the files; a file run by itself makes a folder of its own.
 */
export const RUN_DIR_ENV = "FC_SCREENS_RUN_DIR";

let runDir = null;

function runFolder() {
  if (runDir === null) {
    runDir = process.env[RUN_DIR_ENV] || null;
    if (runDir === null) {
      const own = mkdtempSync(path.join(tmpdir(), "fc-screens-run-"));
      process.once("exit", () => rmSync(own, { recursive: true, force: true }));
      runDir = own;
    }
  }
  return runDir;
}

let built = null;

/**
 * Builds the page into the run's folder (web/dist is left alone), unless a
 * build is there already; answers the folder.
 */
export function buildPage() {
  built ??= (async () => {
    const outDir = path.join(runFolder(), "page");
    if (existsSync(path.join(outDir, "index.html"))) return outDir;
    const { build } = await import("vite");
    await build({ root: WEB_DIR, logLevel: "error", build: { outDir, emptyOutDir: true } });
    return outDir;
  })();
  return built;
}

async function waitForBridge(url, child, log) {
  // Generous: on a busy machine Node and Python may take their time to start.
  const deadline = Date.now() + 60_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`bridge ended early (${child.exitCode}):\n${log()}`);
    try {
      const answer = await fetch(`${url}/bridge/none`);
      if (answer.status === 404) return;
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error(`bridge did not start:\n${log()}`);
}

/**
 * Starts the development bridge, with a stand-in worker playing `scenario`
 * on `dataRoot`, on a free loopback port; answers once it listens.
 *   python: the worker's interpreter (a missing one makes every request fail)
 */
export async function startBridge({ scenario = "connected", python = "/usr/bin/python3", dataRoot }) {
  const port = await freeLoopbackPort();
  const url = `http://127.0.0.1:${port}`;
  let output = "";
  const child = spawn(process.execPath, [BRIDGE, "--port", String(port)], {
    cwd: WEB_DIR,
    env: {
      PATH: process.env.PATH ?? "/usr/bin:/bin",
      HOME: dataRoot,
      TFD_DATA_ROOT: dataRoot,
      TFD_PYTHON: python,
      TFW_SCENARIO: scenario,
      // Nothing worked out ahead: each question works out what it needs when
      // asked, so a test pays only for the screens it opens.
      TFW_WARM: "0",
      // Compiled once per run, kept out of the source tree.
      PYTHONPYCACHEPREFIX: path.join(runFolder(), "pycache"),
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  const log = () => output;
  try {
    await waitForBridge(url, child, log);
  } catch (error) {
    await stopChild(child);
    throw error;
  }
  return { url, log, stop: () => stopChild(child) };
}

/** Runs the teardown steps in order; a failing one is reported and the rest still run. */
async function tearDown(steps) {
  for (const [name, step] of steps) {
    try {
      await step();
    } catch (error) {
      console.error(`screen harness: ${name} failed during teardown: ${error?.message ?? error}`);
    }
  }
}

/**
 * Starts the bridge with a stand-in worker playing `scenario`, and a
 * preview server of the built page in front of it.
 *   control: the stand-in's control file at start; by default the scenario
 *            is held, so nothing moves unless the test says so
 *   python: the worker's interpreter (a missing one makes every request fail)
 */
export async function startStack({
  scenario = "connected",
  control = { hold: true },
  python = "/usr/bin/python3",
} = {}) {
  const outDir = await buildPage();
  const dataRoot = mkdtempSync(path.join(tmpdir(), "fc-screens-data-"));
  writeControl(dataRoot, control);
  const contexts = new Set();
  let bridge = null;
  let server = null;
  let baseUrl;
  // Never hangs and never throws, so a test's own failure is what gets reported:
  // the pages go first, then the preview server drops its connections (the
  // pages' event streams included) instead of waiting for them to end.
  const stop = () =>
    tearDown([
      ["closing the pages", () => Promise.all([...contexts].map((context) => context.close()))],
      ["stopping the preview server", () => server?.close()],
      ["stopping the bridge", () => bridge?.stop()],
      ["removing the data root", () => rmSync(dataRoot, { recursive: true, force: true })],
    ]);

  try {
    bridge = await startBridge({ scenario, python, dataRoot });
    const { preview } = await import("vite");
    const port = await freeLoopbackPort();
    server = await preview({
      root: WEB_DIR,
      // Serving the built folder needs nothing of the build's configuration.
      configFile: false,
      logLevel: "error",
      build: { outDir },
      preview: {
        host: "127.0.0.1",
        port,
        strictPort: true,
        open: false,
        proxy: { "/bridge": { target: bridge.url } },
      },
    });
    baseUrl = `http://127.0.0.1:${port}`;
  } catch (error) {
    const log = bridge?.log() ?? "";
    await stop();
    if (log) error.message += `\n--- bridge and worker output ---\n${log}`;
    throw error;
  }
  const bridgeUrl = bridge.url;
  let requestNumber = 0;
  return {
    baseUrl,
    bridgeUrl,
    dataRoot,
    contexts,
    log: bridge.log,
    /** Sends a worker request as another client would; the page sees only its events. */
    async request(method, params = {}) {
      requestNumber += 1;
      const line = JSON.stringify({ v: 1, id: `screen-${requestNumber}`, method, params });
      const answer = await fetch(`${bridgeUrl}/bridge/request`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ line }),
      });
      if (!answer.ok) throw new Error(`${method}: HTTP ${answer.status} ${await answer.text()}`);
    },
    /**
     * Lets the held scenario's script run until its job has reached `stage`
     * (a job stage, or "end" for the script's end), where it is held again.
     */
    runUntil(stage) {
      writeControl(dataRoot, { hold: true, until: stage });
    },
    /** Holds the scenario's script where it is: it takes no further step. */
    hold() {
      writeControl(dataRoot, { hold: true });
    },
    /** Lets the scenario go on by itself. */
    release() {
      writeControl(dataRoot, {});
    },
    stop,
  };
}

async function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 12_000);
  await ended;
  clearTimeout(timer);
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
}

/**
 * Tells the test files where the run's one Chromium listens: set by
 * screens/run.mjs, which starts it with `launchBrowserServer`. Each
 * Chromium spends seconds of CPU on its start and on the first page it
 * draws, before any test runs; one for the whole run pays that once. The
 * tests still share nothing: each opens its pages in contexts of its own.
 */
export const BROWSER_ENV = "FC_SCREENS_BROWSER";

/** Starts a Chromium that test files connect to; its `wsEndpoint()` is their address. */
export async function launchBrowserServer() {
  return chromium.launchServer({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
}

/**
 * The Chromium for a test file, with the page built: before the file's
 * tests, the run's Chromium is connected to (a file run by itself launches
 * its own); after them, the file's contexts are closed and the connection
 * or its own browser with them. Call at the file's top level; the answer
 * gives the browser once the tests run.
 */
export function sharedBrowser() {
  let browser = null;
  before(async () => {
    await buildPage();
    const endpoint = process.env[BROWSER_ENV];
    browser = endpoint ? await chromium.connect(endpoint) : await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });
  return () => browser;
}

/**
 * Runs `body` with a stack started with `options` (those of startStack),
 * always stopping it; a failure carries the bridge's and worker's output.
 */
export async function withStack(options, body) {
  const stack = await startStack(options);
  try {
    await body(stack);
  } catch (error) {
    throw new Error(`${error?.message ?? error}\n--- bridge and worker output ---\n${stack.log()}`, { cause: error });
  } finally {
    await stack.stop();
  }
}

/** Waits until the screen shows `selector`, with no loading or busy state left. */
export async function settled(page, selector) {
  await page.locator(selector).first().waitFor();
  // Checked a few times a second rather than on every animation frame, each of which the
  // browser would otherwise draw for the check alone.
  await page.waitForFunction(() => !document.querySelector(".an-loading, .is-busy, [aria-busy=true]"), null, {
    polling: 100,
  });
}

/**
 * The number of hands the hands list holds for the current route, read from
 * its subtitle ("… · 1,234 hands · …", English) once the list has loaded.
 */
export async function handsListTotal(page) {
  await page.waitForFunction(() => location.hash.startsWith("#/hands"));
  await settled(page, ".hd-list .hd-table tbody tr");
  const subtitle = (await page.locator(".hands-page .subtitle").textContent()) ?? "";
  const found = /([\d,]+) hands?\b/.exec(subtitle);
  if (found === null) throw new Error(`no hand count in the hands list's subtitle: ${subtitle}`);
  return Number(found[1].replaceAll(",", ""));
}

/**
 * Opens the page of `stack` in a fresh context: the system's colour scheme
 * and language and the window's size as given. Page errors are collected in
 * `page.failures`.
 *
 * The system asks for reduced motion, which the page honours: no test checks
 * an animation, and without a GPU every animated frame is drawn in software
 * (the status dot pulses for seconds each time a state begins).
 */
export async function openPage(
  browser,
  stack,
  { colorScheme = "light", locale = "en-US", hash = "", viewport = VIEWPORT } = {},
) {
  const context = await browser.newContext({
    viewport,
    colorScheme,
    locale,
    deviceScaleFactor: 1,
    reducedMotion: "reduce",
  });
  context.setDefaultTimeout(WAIT_MS);
  // The stack closes it when it stops, whatever became of the test.
  stack.contexts.add(context);
  context.on("close", () => stack.contexts.delete(context));
  const page = await context.newPage();
  page.failures = [];
  page.on("pageerror", (error) => page.failures.push(`pageerror: ${error.message}`));
  page.on("console", (message) => {
    // Failed loads are told by the response listener, with their address.
    if (message.type() === "error" && !message.text().startsWith("Failed to load resource")) {
      page.failures.push(`console: ${message.text()}`);
    }
  });
  page.on("response", (response) => {
    const { pathname } = new URL(response.url());
    if (response.status() >= 400 && pathname !== "/favicon.ico") {
      page.failures.push(`HTTP ${response.status()}: ${pathname}`);
    }
  });
  await page.goto(`${stack.baseUrl}/${hash}`);
  return page;
}

/** Saves a screenshot of the whole window as test-artifacts/screens/<name>.png. */
export async function shoot(page, name) {
  mkdirSync(SHOTS_DIR, { recursive: true });
  // Let fonts settle so that the picture shows the page's own faces.
  await page.evaluate(() => document.fonts.ready);
  const file = path.join(SHOTS_DIR, `${name}.png`);
  writeFileSync(file, await page.screenshot({ animations: "disabled" }));
  return file;
}

/** The status chip's title and sub-line. */
export async function chip(page) {
  const root = page.locator(".status-chip");
  return {
    title: await root.locator(".status-chip-title").textContent(),
    sub: await root.locator(".status-chip-sub").textContent(),
  };
}
