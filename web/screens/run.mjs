// Runs the screen tests (`npm run test:screens`): builds the page and starts
// Chromium once for the whole run, then has `node --test` run the test files,
// each in a process of its own, with the run's folder and the browser's
// address handed on (see RUN_DIR_ENV and BROWSER_ENV in harness.mjs) so that
// no file builds the page or starts a browser again. Arguments are passed to
// `node --test`; without a file among them it runs every file under screens/.
//
//   node screens/run.mjs [node --test options and files]

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { BROWSER_ENV, RUN_DIR_ENV, WEB_DIR, buildPage, launchBrowserServer } from "./harness.mjs";

const runDir = mkdtempSync(path.join(tmpdir(), "fc-screens-run-"));
process.env[RUN_DIR_ENV] = runDir;
let status;
let browserServer = null;
try {
  // The harness reads the folder from the environment on first use.
  await buildPage();
  // One Chromium for every file (see BROWSER_ENV in harness.mjs).
  browserServer = await launchBrowserServer();
  process.env[BROWSER_ENV] = browserServer.wsEndpoint();
  const given = process.argv.slice(2);
  const files = given.some((arg) => !arg.startsWith("-")) ? [] : ["screens/"];
  // Two files at a time: each test mostly waits (for its worker, its page, its
  // browser), and even on two busy cores a second file fills those waits. The
  // files share nothing but the built page and the browser: each test has its
  // own ports, data root and browser contexts.
  const args = ["--test", "--test-concurrency=2", ...given, ...files];
  const child = spawn(process.execPath, args, { cwd: WEB_DIR, stdio: "inherit" });
  const forward = (signal) => child.kill(signal);
  process.on("SIGINT", forward);
  process.on("SIGTERM", forward);
  status = await new Promise((resolve) => {
    child.on("exit", (code, signal) => resolve(code ?? (signal === null ? 1 : 128)));
  });
} finally {
  await browserServer?.close();
  rmSync(runDir, { recursive: true, force: true });
}
process.exit(status);
