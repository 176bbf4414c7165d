// A small WebDriver client for the end-to-end tests: starts WebKitWebDriver,
// opens a session on the test build of the program, and ends both again.
//
// The driver process and everything it starts (the program and its worker)
// run in a process group of their own, so one signal ends them all.

import { spawn } from "node:child_process";
import { connect } from "node:net";
import { accessSync, constants, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { freeLoopbackPort, sleep } from "../testing/loopback.mjs";

export const ORIGIN = "feltcompass://localhost";
export const START_URL = `${ORIGIN}/index.html`;
export const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
export const REPO_ROOT = fileURLToPath(new URL("../../", import.meta.url));
export const ARTIFACTS = path.join(REPO_ROOT, "test-artifacts");

function isExecutable(file) {
  try {
    accessSync(file, constants.X_OK);
    return statSync(file).isFile();
  } catch {
    return false;
  }
}

function findOnPath(name) {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    if (dir !== "" && isExecutable(path.join(dir, name))) return path.join(dir, name);
  }
  return null;
}

/**
 * What a run needs: the program (FC_E2E_PROGRAM), WebKitWebDriver on PATH and
 * a display. `missing` lists what is not there; `required` is FC_E2E_REQUIRED=1.
 */
export function e2eRequirements() {
  const program = process.env.FC_E2E_PROGRAM ? path.resolve(process.env.FC_E2E_PROGRAM) : "";
  const driverPath = findOnPath("WebKitWebDriver");
  const missing = [];
  if (!process.env.DISPLAY) missing.push("DISPLAY is not set");
  if (driverPath === null) missing.push("WebKitWebDriver is not on PATH");
  if (program === "") missing.push("FC_E2E_PROGRAM is not set");
  else if (!isExecutable(program)) missing.push(`FC_E2E_PROGRAM (${program}) is not an executable file`);
  return { program, driverPath, missing, required: process.env.FC_E2E_REQUIRED === "1" };
}

// A page script: the button whose trimmed text is arguments[1] inside the
// elements of selector arguments[0], if it can be pressed, else null.
const PRESSABLE_BUTTON = `return [...document.querySelectorAll(arguments[0] + " button")]
  .find((b) => b.textContent.trim() === arguments[1] && !b.disabled) ?? null;`;

export class WebDriverError extends Error {
  constructor(route, status, value) {
    super(`${route}: HTTP ${status}: ${value?.error ?? "?"}: ${value?.message ?? JSON.stringify(value)}`);
    this.code = value?.error;
  }
}

/** Calls `probe` every 200 ms until it returns something other than undefined. */
export async function until(what, timeoutMs, probe) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline)
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${last ? `: ${last.message}` : ""}`);
    await sleep(200);
  }
}

function groupAlive(pid) {
  try {
    process.kill(-pid, 0);
    return true;
  } catch (e) {
    return e.code === "EPERM";
  }
}

/** One WebKitWebDriver process with at most one session on the program. */
export class ProgramSession {
  /**
   * @param {{ driverPath: string, program?: string, target?: string, logName?: string, limits?: object }} options
   *   program: the program the driver starts; or
   *   target: "ip:port", the inspector address of a program already running
   *     (see startDrivableProgram), which the driver attaches to.
   *   logName: the file under test-artifacts/ the driver's output goes to.
   *   limits: the time limits (ms) of the driver's answers and of the start.
   */
  constructor({ driverPath, program = "", target = "", logName = "webdriver.log", limits = {} }) {
    this.driverPath = driverPath;
    this.program = program;
    this.target = target;
    this.logName = logName;
    this.limits = { request: 30_000, start: 60_000, script: 90_000, pageLoad: 60_000, ...limits };
    this.child = null;
    this.base = "";
    this.log = "";
    this.exited = false;
    this.sessionId = null;
  }

  /** Signals the driver's process group; also after the driver itself has ended. */
  kill(signal) {
    if (this.child === null) return;
    try {
      process.kill(-this.child.pid, signal);
    } catch {
      // Already gone.
    }
  }

  async wd(method, route, body, timeoutMs = this.limits.request) {
    let res;
    let text;
    try {
      res = await fetch(`${this.base}${route}`, {
        method,
        headers: body === undefined ? undefined : { "Content-Type": "application/json; charset=utf-8" },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(timeoutMs),
      });
      text = await res.text();
    } catch (e) {
      throw new Error(`${method} ${route}: ${e.message} (limit ${timeoutMs} ms)`, { cause: e });
    }
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      throw new Error(`${method} ${route}: HTTP ${res.status}: ${text}`);
    }
    // WebDriver reports failures with an error status; a script's own answer
    // may well be an object with an "error" member.
    if (!res.ok) throw new WebDriverError(`${method} ${route}`, res.status, json.value);
    return json.value;
  }

  session(method, route, body, timeoutMs) {
    return this.wd(method, `/session/${this.sessionId}${route}`, body, timeoutMs);
  }

  execute(script, args = []) {
    return this.session("POST", "/execute/sync", { script, args });
  }

  executeAsync(script, args = []) {
    return this.session("POST", "/execute/async", { script, args });
  }

  async startDriver() {
    const port = await freeLoopbackPort();
    this.base = `http://127.0.0.1:${port}`;
    this.exited = false;
    const args = [`--port=${port}`, "--host=127.0.0.1"];
    if (this.target !== "") args.push(`--target=${this.target}`);
    const child = spawn(this.driverPath, args, {
      detached: true,
      stdio: ["ignore", "pipe", "pipe"],
    });
    this.child = child;
    const keep = (chunk) => {
      this.log = (this.log + chunk.toString()).slice(-200_000);
    };
    child.stdout.on("data", keep);
    child.stderr.on("data", keep);
    child.on("exit", (code, signal) => {
      if (this.child === child) this.exited = true;
      keep(`\n[WebKitWebDriver ended: ${signal ?? code}]\n`);
    });
    child.on("error", (e) => {
      if (this.child === child) this.exited = true;
      keep(`\n[WebKitWebDriver failed to start: ${e.message}]\n`);
    });
    await until("WebKitWebDriver /status", this.limits.start, async () => {
      if (this.exited) throw new Error(`WebKitWebDriver ended:\n${this.log}`);
      const status = await this.wd("GET", "/status", undefined, 5_000);
      return status.ready === true ? status : undefined;
    });
  }

  /**
   * Starts the driver, which starts the program (or attaches to the running
   * target), and waits for the page to load.
   */
  async open() {
    await this.startDriver();
    const alwaysMatch =
      this.target !== "" ? {} : { "webkitgtk:browserOptions": { binary: this.program, args: ["--automation"] } };
    const created = await this.wd("POST", "/session", { capabilities: { alwaysMatch } }, this.limits.start);
    this.sessionId = created.sessionId;
    await this.session("POST", "/timeouts", {
      script: this.limits.script,
      pageLoad: this.limits.pageLoad,
      implicit: 0,
    });
    await until("the page to finish loading", this.limits.pageLoad, async () =>
      (await this.execute("return document.readyState")) === "complete" ? true : undefined,
    );
  }

  /**
   * Ends the session, the driver and the program with its worker, and waits
   * until none of them is left; the driver's output goes to test-artifacts/.
   */
  async close() {
    if (this.sessionId !== null) {
      try {
        await this.wd("DELETE", `/session/${this.sessionId}`, undefined, this.limits.request);
      } catch (e) {
        this.log += `\n[deleting the session failed: ${e.message}]\n`;
      }
      this.sessionId = null;
    }
    if (this.child !== null) {
      this.kill("SIGTERM");
      try {
        await until("the driver and the program to end", 10_000, async () =>
          groupAlive(this.child.pid) ? undefined : true,
        );
      } catch {
        this.kill("SIGKILL");
        await until("the driver and the program to end after SIGKILL", 30_000, async () =>
          groupAlive(this.child.pid) ? undefined : true,
        );
      }
      mkdirSync(ARTIFACTS, { recursive: true });
      writeFileSync(path.join(ARTIFACTS, this.logName), this.log);
    }
  }

  /** The element a CSS selector finds, or null. */
  async find(selector) {
    try {
      const found = await this.session("POST", "/element", { using: "css selector", value: selector });
      return found[ELEMENT_KEY];
    } catch (e) {
      if (e instanceof WebDriverError && e.code === "no such element") return null;
      throw e;
    }
  }

  /** Calls a native function from the page: { ok: true, value } or { ok: false, error }. */
  invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
      window.__FC_INTERNALS__.invoke(cmd, args).then(
        (value) => done({ ok: true, value }),
        (error) => done({ ok: false, error: error instanceof Error ? error.message : error }),
      );`,
      [cmd, args],
    );
  }

  /**
   * Sends one request to the program's worker through the shell and waits
   * for its answer line: { ok, result } or { ok: false, error } as the worker
   * wrote it, or { failed } when it could not be sent.
   */
  workerRequest(method, params = {}, timeoutMs = 60_000) {
    return this.executeAsync(
      `const [method, params, timeoutMs, done] = arguments;
      const fc = window.__FC_INTERNALS__;
      const id = "e2e-" + Date.now() + "-" + Math.random().toString(36).slice(2);
      const timer = setTimeout(() => done({ failed: "no answer within " + timeoutMs + " ms" }), timeoutMs);
      const handler = fc.transformCallback((body) => {
        let message;
        try { message = JSON.parse(body.payload); } catch { return; }
        if (message.type === "response" && message.id === id) {
          clearTimeout(timer);
          done(message);
        }
      }, false);
      fc.invoke("event|listen", { event: "worker://message", handler })
        .then(() => fc.invoke("worker_request", { line: JSON.stringify({ v: 1, id, method, params }) }))
        .catch((e) => { clearTimeout(timer); done({ failed: String(e) }); });`,
      [method, params, timeoutMs],
    );
  }

  async screenshot() {
    return Buffer.from(await this.session("GET", "/screenshot", undefined, this.limits.request), "base64");
  }

  /** Waits until `script` (run in the page) returns something other than null or undefined. */
  shown(what, script, args = [], timeoutMs = 60_000) {
    return until(what, timeoutMs, async () => {
      const value = await this.execute(script, args);
      return value === null ? undefined : value;
    });
  }

  /**
   * Waits for the element `script` returns and clicks it the way a user does.
   * An element the page drew again between the two (a stale reference, which
   * no click reached) is looked up again, as a user would see the new one.
   */
  async clickShown(what, script, args = [], timeoutMs = 60_000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const element = await this.shown(what, script, args, Math.max(0, deadline - Date.now()));
      try {
        await this.session("POST", `/element/${element[ELEMENT_KEY]}/click`, {});
        return;
      } catch (e) {
        if (!(e instanceof WebDriverError && e.code === "stale element reference") || Date.now() > deadline) throw e;
      }
    }
  }

  /** Waits for the element `script` returns, clears it and types `text` into it. */
  async typeShown(what, script, args, text, timeoutMs = 60_000) {
    const element = await this.shown(what, script, args, timeoutMs);
    await this.session("POST", `/element/${element[ELEMENT_KEY]}/clear`, {});
    await this.session("POST", `/element/${element[ELEMENT_KEY]}/value`, { text });
  }

  /** Waits for a button whose trimmed text is `text` (inside `scope`) that can be pressed, and presses it. */
  clickButton(text, scope = "body", timeoutMs = 60_000) {
    return this.clickShown(`the button "${text}"`, PRESSABLE_BUTTON, [scope, text], timeoutMs);
  }

  /**
   * Presses the button as clickButton does, unless the page first gets where
   * the press would take it (`reached`, a page script answering true): for a
   * step the page may also take by itself, such as a check it repeats on a
   * timer. Answers whether the button was pressed.
   */
  clickButtonUnlessReached(text, scope, reached, timeoutMs = 60_000) {
    return until(`the button "${text}", or the page past it`, timeoutMs, async () => {
      if ((await this.execute(reached)) === true) return false;
      const button = await this.execute(PRESSABLE_BUTTON, [scope, text]);
      if (button === null) return undefined;
      // A button drawn again meanwhile fails the click; the next round looks again.
      await this.session("POST", `/element/${button[ELEMENT_KEY]}/click`, {});
      return true;
    });
  }

  /** Waits until the element of `selector` shows and its text matches `pattern`; answers the text. */
  textShown(selector, pattern, timeoutMs = 60_000) {
    return until(`${selector} to read ${pattern}`, timeoutMs, async () => {
      const text = await this.textOf(selector);
      return text !== null && pattern.test(text) ? text : undefined;
    });
  }

  /** Moves the page to a route ("#/hands?…"). */
  go(hash) {
    return this.execute("location.hash = arguments[0];", [hash]);
  }

  hash() {
    return this.execute("return location.hash;");
  }

  /** The text of the first element `selector` finds, or null. */
  textOf(selector) {
    return this.execute("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", [selector]);
  }

  /** Waits until the route is one `pattern` (a RegExp) matches; answers the route. */
  routeLike(pattern, timeoutMs = 60_000) {
    return until(`a route like ${pattern}`, timeoutMs, async () => {
      const hash = await this.hash();
      return pattern.test(hash) ? hash : undefined;
    });
  }

  /**
   * The number of hands the hands list holds for the current route, from its
   * subtitle ("… · 1,234 hands · …", English), once its rows have loaded.
   */
  handsListTotal(timeoutMs = 60_000) {
    return until("the hands list's count", timeoutMs, async () => {
      const shown = await this.execute(`
        const list = document.querySelector(".hands-page .hd-list");
        if (!location.hash.startsWith("#/hands") || list === null || list.getAttribute("aria-busy") === "true") return null;
        if (list.querySelector(".hd-table tbody tr") === null) return null;
        return document.querySelector(".hands-page .page-head .subtitle")?.textContent ?? null;`);
      return shown === null ? undefined : handCount(shown);
    });
  }

  /** Saves a picture of the window under test-artifacts/e2e-<name>.png once the page has painted. */
  async saveScreenshot(name, t) {
    // A picture only shows what a test saw: waiting for the paint never fails the test.
    let painted = false;
    try {
      painted = await this.executeAsync(`const done = arguments[arguments.length - 1];
      const timer = setTimeout(() => done(false), 30000);
      requestAnimationFrame(() => requestAnimationFrame(() => { clearTimeout(timer); done(true); }));`);
    } catch (e) {
      t?.diagnostic(`waiting for a painted frame failed: ${e.message}`);
    }
    if (!painted) t?.diagnostic("the page painted no frame before the screenshot");
    const png = await this.screenshot();
    mkdirSync(ARTIFACTS, { recursive: true });
    const file = path.join(ARTIFACTS, `e2e-${name}.png`);
    writeFileSync(file, png);
    t?.diagnostic(`screenshot ${file}`);
  }
}

/** The number before "hand(s)" in a text ("2 accounts · 1,234 hands" gives 1234), or undefined. */
export function handCount(text) {
  const found = /(\d[\d,.\u00a0\u202f ]*)\s*hands?\b/.exec(text ?? "");
  return found ? Number(found[1].replace(/\D/g, "")) : undefined;
}

/** Whether something accepts TCP connections on 127.0.0.1:`port`. */
function listening(port) {
  return new Promise((resolve) => {
    const socket = connect({ host: "127.0.0.1", port });
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

/**
 * Starts the test build of the program itself, drivable: with "--automation"
 * and an inspector address that WebKitWebDriver attaches to (ProgramSession
 * with `target`). The program keeps that address across a relaunch, so a new
 * driver can attach to the relaunched program too. The program runs in a
 * process group of its own; `kill` signals it, its worker and its helpers.
 */
export async function startDrivableProgram({ program, env = {}, startMs = 60_000 }) {
  const port = await freeLoopbackPort();
  const target = `127.0.0.1:${port}`;
  let output = "";
  let exited = false;
  const child = spawn(program, ["--automation"], {
    detached: true,
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, ...env, WEBKIT_INSPECTOR_SERVER: target },
  });
  const keep = (chunk) => {
    output = (output + chunk.toString()).slice(-200_000);
  };
  child.stdout.on("data", keep);
  child.stderr.on("data", keep);
  child.on("exit", (code, signal) => {
    exited = true;
    keep(`\n[the program ended: ${signal ?? code}]\n`);
  });
  const handle = {
    pid: child.pid,
    target,
    get output() {
      return output;
    },
    get exited() {
      return exited;
    },
    kill(signal) {
      try {
        process.kill(-child.pid, signal);
      } catch {
        // Already gone.
      }
    },
    /** Ends the program's whole group: SIGTERM, then SIGKILL if it stays. */
    async stop() {
      handle.kill("SIGTERM");
      try {
        await until("the program to end", 20_000, async () => (groupAlive(child.pid) ? undefined : true));
      } catch {
        handle.kill("SIGKILL");
        await until("the program to end after SIGKILL", 30_000, async () => (groupAlive(child.pid) ? undefined : true));
      }
    },
  };
  await until("the program's inspector address", startMs, async () => {
    if (exited) throw new Error(`the program ended:\n${output}`);
    return (await listening(port)) ? true : undefined;
  });
  return handle;
}

/**
 * The folders of one end-to-end file's run, removed when the file's process
 * ends: a data root and a config folder under a fresh temporary folder, named
 * to the program and its worker through TFD_DATA_ROOT and XDG_CONFIG_HOME;
 * the worker plays the demo `scenario` (TFW_SCENARIO).
 */
export function runFolders(name, scenario) {
  const runDir = mkdtempSync(path.join(os.tmpdir(), `fc-e2e-${name}-`));
  const dataRoot = path.join(runDir, "data");
  const configHome = path.join(runDir, "config");
  mkdirSync(dataRoot);
  mkdirSync(configHome);
  process.env.TFD_DATA_ROOT = dataRoot;
  process.env.TFW_SCENARIO = scenario;
  process.env.XDG_CONFIG_HOME = configHome;
  process.on("exit", () => rmSync(runDir, { recursive: true, force: true }));
  return { runDir, dataRoot, configHome };
}

/**
 * The hooks every end-to-end file needs around its tests, registered in the
 * `describe` that calls this: the session opened before the first test (a
 * failure to open is written out with the driver's output, which the test
 * runner does not show) and closed after the last, and a watchdog that ends
 * the driver, the program and the file when the whole file has run past
 * `wholeFileMs`: it only guards against a driver or program that stops
 * answering altogether.
 *
 * A file with parts of its own around the program passes `beforeOpen` (run
 * just before the session opens), `afterClose` (run once it has closed) and
 * `onWatchdog` (ends those parts when the watchdog fires).
 */
export function sessionForTheFile(app, wholeFileMs, { beforeOpen, afterClose, onWatchdog } = {}) {
  let watchdog;
  before(async () => {
    watchdog = setTimeout(() => {
      app.kill("SIGKILL");
      onWatchdog?.();
      process.stderr.write(`end-to-end test stopped after ${wholeFileMs} ms\n${app.log}\n`);
      process.exit(1);
    }, wholeFileMs + 10_000);
    watchdog.unref();
    process.on("exit", () => app.kill("SIGKILL"));
    await beforeOpen?.();
    try {
      await app.open();
    } catch (e) {
      process.stderr.write(`starting the session failed: ${e.message}\n--- WebKitWebDriver output ---\n${app.log}\n`);
      throw e;
    }
  });
  after(async () => {
    clearTimeout(watchdog);
    await app.close();
    await afterClose?.();
  });
}
