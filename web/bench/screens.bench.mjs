// How long each screen of the real program takes to show its content after
// a route change: the first visit of every screen and a revisit, over several
// rounds, each round the test build of the program with the stand-in worker
// on a fresh data root, under a virtual display of its own. A benchmark, not
// a test: it asserts nothing about the times and no test runner starts it.
//
//   node web/bench/screens.bench.mjs [--program PATH] [--rounds 5] [--display N] [--json FILE]
//
// --program  a build of the program that can be driven (default
//            build-bench/stage/bin/feltcompass, the optimised one scripts/bench.sh
//            makes, or FC_E2E_PROGRAM); a product build cannot be driven.
// --rounds   rounds, each a fresh program on a fresh data root (default 5).
// --display  the first X display number tried for the virtual display (default 160).
// --scenario the stand-in worker's demo scenario (default connected).
// --json     also writes every sample to FILE.
//
// What a round does: starts the program, reloads its page at Help once the
// page has loaded (so no screen has been shown in the page before its first
// visit), and once the worker's state is in, visits every route in the
// sidebar's order, ZIP import after Collect (first visits), then every route
// again (revisits); last it reloads the page at Settings and visits Help
// (Help's first visit). Each time is taken inside the page, so the driver's
// round trips do not count: from just before the hash changes to the end of
// the rendering update of the first animation frame after the route's content
// (SCREENS below) is in the page with no loading state left; what WebKit then
// paints on threads of its own is not waited for. Before each visit the
// previous screen is left to settle (nothing busy or loading), so that its
// late requests do not fall into the next one. The table shows the shown
// times; --json also keeps when the content entered the page (dom) and when
// its frame began (frame).

import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { ProgramSession, REPO_ROOT, e2eRequirements, until } from "../e2e/webdriver.mjs";

/**
 * Every route and what "content shown" means for it: `ready` is a CSS
 * selector that finds the screen's own content (inside <main>), which must be
 * there while nothing of the new screen matches LOADING. A visit whose screen
 * matches FAILED instead ends at once as a failure.
 */
const SCREENS = [
  { route: "overview", ready: ".ov-page .ov-lead" },
  { route: "hands", ready: ".hands-page .hd-table tbody tr" },
  { route: "reports", ready: ".rp-page .rp-lists" },
  { route: "actionprofit", ready: ".ap-page .ap-matrix tbody tr" },
  { route: "icm", ready: ".icm-page .icm-table tbody tr" },
  { route: "range", ready: ".rg-page .rg-hero .rgrid" },
  { route: "players", ready: ".players-page .pl-list tbody tr" },
  { route: "ainotes", ready: ".notes-page .stat-strip" },
  { route: "tournaments", ready: ".tn-page .tn-table tbody tr" },
  { route: "aof", ready: ".aof-page .aof-dev tbody tr" },
  { route: "collect", ready: ".collect-page .lead-card" },
  { route: "collect/zip", ready: ".zip-page .zip-card" },
  { route: "accounts", ready: ".lib-page .lib-accounts > *" },
  { route: "library", ready: ".lib-page .lib-accounts > *" },
  { route: "help", ready: ".lib-help .empty" },
  { route: "settings", ready: ".set-page .set-columns" },
];

/** A loading state of a screen ("Loading…"). */
const LOADING = ".an-loading";
/** A screen that failed: an analysis error or the page's crash card. */
const FAILED = ".an-error, .crash-card";
/** Something of a screen still at work; the next visit waits until none is left. */
const BUSY = '.an-loading, [aria-busy="true"], .is-busy';

const VISIT_MS = 120_000;
const SETTLE_MS = 30_000;

/**
 * Run in the page: marks what <main> shows now, moves to `hash` and answers
 * once an element of `ready` outside the marked part is there and nothing
 * outside it matches `loading`, after the next frame has been rendered.
 * Answers { ok, dom, frame, shown } in ms from the route change (content in
 * the page, the frame's start, after that frame) or { failed }.
 */
const VISIT_SCRIPT = `
const [hash, ready, loading, failed, timeoutMs, done] = arguments;
const OLD = "data-bench-old";
const main = document.querySelector("main");
if (main === null) { done({ failed: "no <main> in the page" }); return; }
for (const child of main.children) child.setAttribute(OLD, "");
const fresh = (selector) => [...main.querySelectorAll(selector)].filter((e) => e.closest("[" + OLD + "]") === null);
let finished = false;
let observer = null;
let timer = null;
const finish = (answer) => {
  finished = true;
  observer?.disconnect();
  clearTimeout(timer);
  done(answer);
};
const check = () => {
  if (finished) return;
  const failure = fresh(failed)[0];
  if (failure !== undefined) { finish({ failed: failure.textContent.trim().slice(0, 200) }); return; }
  if (fresh(ready).length === 0 || fresh(loading).length > 0) return;
  const dom = performance.now() - t0;
  finished = true;
  observer.disconnect();
  clearTimeout(timer);
  requestAnimationFrame(() => {
    const frame = performance.now() - t0;
    // A message posted from the frame's callback is handled once that frame has been rendered.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done({ ok: true, dom, frame, shown: performance.now() - t0 });
    channel.port2.postMessage(null);
  });
};
observer = new MutationObserver(check);
observer.observe(main, { subtree: true, childList: true, attributes: true, characterData: true });
timer = setTimeout(() => finish({ failed: "not shown within " + timeoutMs + " ms" }), timeoutMs);
const t0 = performance.now();
location.hash = hash;
check();
`;

/** Run in the page: whether the current screen has settled (nothing busy or loading in <main>). */
const SETTLED_SCRIPT = `
const main = document.querySelector("main");
return main !== null && main.querySelector(arguments[0]) === null;`;

function options() {
  const { values } = parseArgs({
    options: {
      program: { type: "string" },
      rounds: { type: "string", default: "5" },
      display: { type: "string", default: "160" },
      scenario: { type: "string", default: "connected" },
      json: { type: "string" },
    },
  });
  const rounds = Number(values.rounds);
  const display = Number(values.display);
  if (!Number.isInteger(rounds) || rounds < 1) throw new Error(`--rounds ${values.rounds}: not a whole number ≥ 1`);
  if (!Number.isInteger(display) || display < 1) throw new Error(`--display ${values.display}: not a display number`);
  const program = path.resolve(
    values.program ?? process.env.FC_E2E_PROGRAM ?? path.join(REPO_ROOT, "build-bench/stage/bin/feltcompass"),
  );
  return { program, rounds, display, scenario: values.scenario, json: values.json };
}

const displayTaken = (n) => existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`);

/** Starts Xvfb on the first free display from `first` and a session bus; answers what stops both. */
async function startDisplay(first) {
  let n = first;
  while (displayTaken(n)) n += 1;
  const xvfb = spawn("Xvfb", [`:${n}`, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], { stdio: "ignore" });
  let xvfbEnded = false;
  xvfb.on("exit", () => (xvfbEnded = true));
  await until(`Xvfb on :${n}`, 30_000, async () => {
    if (xvfbEnded) throw new Error(`Xvfb :${n} ended`);
    return existsSync(`/tmp/.X11-unix/X${n}`) ? true : undefined;
  });
  const bus = spawnSync("dbus-launch", ["--sh-syntax"], { encoding: "utf8" });
  const address = /DBUS_SESSION_BUS_ADDRESS='([^']*)'/.exec(bus.stdout ?? "")?.[1];
  const busPid = Number(/DBUS_SESSION_BUS_PID=(\d+)/.exec(bus.stdout ?? "")?.[1]);
  if (address === undefined) {
    xvfb.kill();
    throw new Error(`dbus-launch failed: ${bus.stderr ?? bus.error?.message}`);
  }
  process.env.DISPLAY = `:${n}`;
  process.env.DBUS_SESSION_BUS_ADDRESS = address;
  process.env.NO_AT_BRIDGE = "1";
  const stop = () => {
    if (busPid > 0) {
      try {
        process.kill(busPid);
      } catch {
        // Already gone.
      }
    }
    xvfb.kill();
  };
  return { display: `:${n}`, stop };
}

/** A data root and a config folder of one round, named to the program and its worker. */
function roundFolders(scenario) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "fc-bench-screens-"));
  for (const name of ["data", "config"]) mkdirSync(path.join(dir, name));
  process.env.TFD_DATA_ROOT = path.join(dir, "data");
  process.env.XDG_CONFIG_HOME = path.join(dir, "config");
  process.env.TFW_SCENARIO = scenario;
  return dir;
}

async function settle(app) {
  try {
    await until("the screen to settle", SETTLE_MS, async () =>
      (await app.execute(SETTLED_SCRIPT, [BUSY])) ? true : undefined,
    );
  } catch {
    // A screen that stays busy (a job at work) does not stop the run; its neighbour's time says so.
  }
}

/** Visits `screen` once the current screen has settled; a visit the driver fails on counts as a failed one. */
async function visit(app, screen) {
  await settle(app);
  try {
    return await app.executeAsync(VISIT_SCRIPT, [`#/${screen.route}`, screen.ready, LOADING, FAILED, VISIT_MS]);
  } catch (e) {
    return { failed: e.message };
  }
}

async function reloadAt(app, route) {
  const screen = SCREENS.find((s) => s.route === route);
  // The old page is marked, so that only the reloaded one can answer.
  await app.execute("window.__fcBenchOld = true; location.hash = arguments[0]; location.reload();", [`#/${route}`]);
  await app.shown(
    `${route} after the reload, with the worker's state in`,
    `return (window.__fcBenchOld === undefined && document.readyState === "complete" &&
       document.querySelector(arguments[0]) !== null &&
       /\\d\\s*hands?\\b/.test(document.querySelector(".account-switch .account-meta")?.textContent ?? "") &&
       document.querySelector(arguments[1]) === null) || null;`,
    [`main ${screen.ready}`, LOADING],
    VISIT_MS,
  );
}

async function round(app, index, log) {
  const samples = { first: {}, again: {} };
  const measure = async (kind, screen) => {
    const answer = await visit(app, screen);
    samples[kind][screen.route] = answer;
    log(
      `round ${index + 1} ${kind} ${screen.route}: ${answer.ok ? `${answer.shown.toFixed(0)} ms` : `FAILED: ${answer.failed}`}`,
    );
  };
  const help = SCREENS.find((s) => s.route === "help");
  await app.open();
  await reloadAt(app, "help");
  for (const screen of SCREENS) if (screen !== help) await measure("first", screen);
  for (const screen of SCREENS) await measure("again", screen);
  await reloadAt(app, "settings");
  await measure("first", help);
  return samples;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 === 1 ? s[m] : (s[m - 1] + s[m]) / 2;
};

/** The table: per route the median and the range (min–max) of the shown times, first visit and revisit. */
function table(rounds) {
  const cell = (values) => {
    if (values.length === 0) return ["—", "—"];
    return [`${median(values).toFixed(0)}`, `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`];
  };
  const rows = [["screen", "first ms", "first min–max", "revisit ms", "revisit min–max", "failed"]];
  for (const { route } of SCREENS) {
    const times = (kind) =>
      rounds
        .map((r) => r[kind][route])
        .filter((a) => a?.ok)
        .map((a) => a.shown);
    const failures = rounds.flatMap((r) => [r.first[route], r.again[route]]).filter((a) => a && !a.ok).length;
    rows.push([route, ...cell(times("first")), ...cell(times("again")), String(failures)]);
  }
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  return rows
    .map((r) => r.map((c, i) => (i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join("  "))
    .join("\n");
}

async function main() {
  const opts = options();
  const { driverPath } = e2eRequirements();
  if (driverPath === null) throw new Error("WebKitWebDriver is not on PATH (Debian's webkit2gtk-driver)");
  const display = await startDisplay(opts.display);
  const log = (line) => process.stderr.write(`${line}\n`);
  log(
    `screens benchmark: ${opts.program}, ${opts.rounds} rounds, scenario ${opts.scenario}, display ${display.display}`,
  );
  const results = [];
  let app = null;
  const stopAll = () => {
    app?.kill("SIGKILL");
    display.stop();
  };
  for (const signal of ["SIGINT", "SIGTERM"]) {
    process.on(signal, () => {
      stopAll();
      process.exit(1);
    });
  }
  try {
    for (let i = 0; i < opts.rounds; i += 1) {
      const dir = roundFolders(opts.scenario);
      app = new ProgramSession({
        driverPath,
        program: opts.program,
        logName: "webdriver-bench-screens.log",
        // A visit's script waits up to VISIT_MS in the page.
        limits: { script: VISIT_MS + 60_000 },
      });
      try {
        results.push(await round(app, i, log));
      } finally {
        await app.close();
        app = null;
        rmSync(dir, { recursive: true, force: true });
      }
    }
  } finally {
    stopAll();
  }
  const load = os
    .loadavg()
    .map((x) => x.toFixed(1))
    .join(" ");
  console.log(
    `Screens: route change to content shown (ms), median of ${results.length} rounds; load average now ${load}`,
  );
  console.log(table(results));
  console.log(
    "first: the screen's first visit in the page; revisit: its next visit, once every screen has been shown;\n" +
      `min–max over the rounds; failed: visits that showed an error, or not their content within ${VISIT_MS / 1000} s.`,
  );
  if (opts.json) writeFileSync(opts.json, JSON.stringify({ program: opts.program, rounds: results }, null, 2));
}

main().catch((e) => {
  process.stderr.write(`${e.stack ?? e}\n`);
  process.exit(1);
});
