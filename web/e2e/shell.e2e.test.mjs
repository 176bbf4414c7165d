// End-to-end test of the desktop program, driven through WebKitWebDriver.
//
// Needs a test build of the program (configured with -DFC_TEST_AUTOMATION=ON),
// a display and WebKitWebDriver on PATH:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/shell.e2e.test.mjs
//
// Without them the tests are skipped, unless FC_E2E_REQUIRED=1, in which case
// they fail. The driver's output goes to test-artifacts/webdriver.log and a
// screenshot of the main window to test-artifacts/main-window.png, both under
// the repository root.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, it } from "node:test";
import {
  ARTIFACTS,
  ELEMENT_KEY,
  ORIGIN,
  ProgramSession,
  START_URL,
  e2eRequirements,
  sessionForTheFile,
  until,
} from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 120_000;

const { program, driverPath, missing, required } = e2eRequirements();
const app = new ProgramSession({ driverPath, program, logName: "webdriver.log" });
const session = (method, route, body, timeoutMs) => app.session(method, route, body, timeoutMs);
const execute = (script, args) => app.execute(script, args);
const executeAsync = (script, args) => app.executeAsync(script, args);

// The program's user folders, so the Downloads folder is known and ours, and
// a data root of this run only.
const userHome = mkdtempSync(path.join(os.tmpdir(), "fc-e2e-"));
const downloadsDir = path.join(userHome, "Downloads");
mkdirSync(downloadsDir);
mkdirSync(path.join(userHome, "config"));
mkdirSync(path.join(userHome, "data"));
writeFileSync(path.join(userHome, "config", "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloadsDir}"\n`);
process.env.XDG_CONFIG_HOME = path.join(userHome, "config");
process.env.TFD_DATA_ROOT = path.join(userHome, "data");
process.on("exit", () => rmSync(userHome, { recursive: true, force: true }));

// Calls a native function from the page; the answer comes back as
// { ok, value } or { ok, error } so a rejection can be inspected here.
const INVOKE_SCRIPT = `
  const [cmd, args, done] = arguments;
  window.__FC_INTERNALS__.invoke(cmd, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error: error instanceof Error ? error.message : error }),
  );`;

function directive(policy, name) {
  const found = policy
    .split(";")
    .map((d) => d.trim().split(/\s+/))
    .find(([n]) => n === name);
  return found === undefined ? null : found.slice(1);
}

function pngSize(png) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.ok(png.subarray(0, 8).equals(signature), "the screenshot is a PNG");
  assert.equal(png.toString("latin1", 12, 16), "IHDR");
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

if (missing.length > 0 && required) {
  describe("desktop program under WebKitWebDriver", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("desktop program under WebKitWebDriver", { skip, timeout: WHOLE_FILE_MS }, () => {
    sessionForTheFile(app, WHOLE_FILE_MS);

    it("shows the page served from the embedded assets", { timeout: TEST_MS }, async () => {
      // The page may already have opened its default route (a hash of its own)
      // once the worker answered: what was loaded is the embedded start page.
      assert.equal((await session("GET", "/url")).split("#")[0], START_URL);
      assert.equal(await session("GET", "/title"), "Feltcompass");

      // The page draws itself once the strings of its language have loaded,
      // which may come after the document itself is complete.
      await until("#root to have rendered elements", TEST_MS / 2, async () =>
        (await execute(`const root = document.getElementById("root"); return root ? root.childElementCount : 0;`)) > 0
          ? true
          : undefined,
      );
      const page = await execute(`
        const root = document.getElementById("root");
        const sheetRules = (sheet) => { try { return sheet.cssRules.length; } catch (e) { return -1; } };
        return {
          rootElements: root ? root.childElementCount : -1,
          rootText: root ? root.textContent : "",
          scripts: [...document.querySelectorAll("script[src]")].map((s) => s.src),
          inlineScripts: [...document.querySelectorAll("script:not([src])")].length,
          links: [...document.querySelectorAll('link[rel~="stylesheet"], link[rel~="modulepreload"]')].map((l) => l.href),
          sheets: [...document.styleSheets].map((s) => ({ href: s.href, rules: sheetRules(s) })),
        };`);
      assert.ok(page.rootElements > 0, "#root has rendered elements");
      assert.match(page.rootText, /Feltcompass/);
      assert.ok(page.scripts.length > 0, "the page has a script file");
      assert.ok(
        page.sheets.some((s) => s.href !== null),
        "the page has a style sheet file",
      );
      assert.equal(page.inlineScripts, 0);
      for (const href of [
        ...page.scripts,
        ...page.links,
        ...page.sheets.map((s) => s.href).filter((h) => h !== null),
      ]) {
        const url = new URL(href);
        assert.equal(`${url.protocol}//${url.host}`, ORIGIN, `${href} is on the page's origin`);
        assert.ok(url.pathname.startsWith("/assets/"), `${href} is under /assets/`);
      }
      for (const sheet of page.sheets)
        assert.ok(
          sheet.rules > 0,
          `style sheet ${sheet.href ?? "(inline)"} loaded and readable (${sheet.rules} rules)`,
        );
    });

    it("runs under its content security policy", { timeout: TEST_MS }, async (t) => {
      const evalResult = await execute(`
        const out = {};
        for (const [name, run] of [["eval", () => eval("1")], ["Function", () => new Function("return 1")()]]) {
          try { out[name] = "ran: " + run(); } catch (e) { out[name] = e.name + ": " + e.message; }
        }
        return out;`);
      for (const [name, outcome] of Object.entries(evalResult)) {
        t.diagnostic(`${name}: ${outcome}`);
        assert.match(outcome, /^EvalError/, `${name} of a string is refused`);
      }

      const inline = await executeAsync(`
        const done = arguments[arguments.length - 1];
        delete window.__fcInlineRan;
        const seen = [];
        const onViolation = (e) => {
          seen.push({ blockedURI: e.blockedURI, effectiveDirective: e.effectiveDirective,
                      disposition: e.disposition, originalPolicy: e.originalPolicy });
        };
        document.addEventListener("securitypolicyviolation", onViolation);
        const script = document.createElement("script");
        script.textContent = "window.__fcInlineRan = true;";
        document.head.appendChild(script);
        const started = Date.now();
        const finish = () => {
          if (!seen.some((v) => v.blockedURI === "inline") && Date.now() - started < 30000) return setTimeout(finish, 50);
          document.removeEventListener("securitypolicyviolation", onViolation);
          script.remove();
          done({ ran: typeof window.__fcInlineRan, violations: seen });
        };
        setTimeout(finish, 50);`);
      assert.equal(inline.ran, "undefined", "the inline script did not run");
      const violation = inline.violations.find((v) => v.blockedURI === "inline");
      assert.ok(
        violation,
        `a securitypolicyviolation event for the inline script (saw ${JSON.stringify(inline.violations)})`,
      );
      assert.match(violation.effectiveDirective, /^script-src(-elem)?$/);
      assert.equal(violation.disposition, "enforce");

      const policyInForce = violation.originalPolicy;
      t.diagnostic(`policy in force: ${policyInForce}`);
      assert.deepEqual(directive(policyInForce, "default-src"), ["'self'"]);
      assert.deepEqual(directive(policyInForce, "object-src"), ["'none'"]);
      assert.deepEqual(directive(policyInForce, "base-uri"), ["'self'"]);
      assert.deepEqual(directive(policyInForce, "frame-src"), ["'self'"]);
      const scriptSrc = directive(policyInForce, "script-src");
      assert.ok(scriptSrc?.includes("'self'"), `script-src allows the page's own files: ${policyInForce}`);
      for (const source of scriptSrc)
        assert.match(source, /^('self'|'sha256-[A-Za-z0-9+/]+={0,2}')$/, `script-src source ${source}`);

      // The policy arrives as a response header; a same-origin fetch of the
      // page shows it when the custom scheme hands its headers to fetch().
      const served = await executeAsync(`
        const done = arguments[arguments.length - 1];
        fetch("/index.html", { cache: "no-store" }).then(
          (r) => done({ status: r.status, csp: r.headers.get("content-security-policy") }),
          (e) => done({ error: String(e) }),
        );`);
      assert.equal(served.error, undefined, `fetching /index.html: ${served.error}`);
      assert.equal(served.status, 200);
      if (served.csp === null) {
        t.skip("fetch() does not see the custom scheme's response headers");
        return;
      }
      assert.equal(served.csp, policyInForce, "the policy in force is the one served with the page");
    });

    it("makes the round trip to native commands", { timeout: TEST_MS }, async () => {
      // The page's own code reaches the worker through the shell: the frame's
      // status chip fills in from the worker's snapshot.
      const chip = await until("the status chip to show the worker's state", 60_000, async () => {
        const found = await session("POST", "/element", { using: "css selector", value: ".status-chip-title" });
        const text = await session("GET", `/element/${found[ELEMENT_KEY]}/text`);
        if (!text) throw new Error("it is still empty");
        return text;
      });
      assert.ok(chip.length > 0);

      const cases = [
        { cmd: "request_accessibility", args: {}, expect: { ok: true, value: true } },
        { cmd: "no_such_command", args: {}, expect: { ok: false, error: "Command no_such_command not found" } },
        // "Automation" is not a pane name (they are lower case), so nothing is opened.
        {
          cmd: "open_privacy_settings",
          args: { pane: "Automation" },
          expect: { ok: false, error: "unknown settings pane" },
        },
        { cmd: "plugin:process|exit", args: { code: 0 }, notAllowed: true },
        { cmd: "plugin:opener|open_url", args: { url: "https://example.invalid/" }, notAllowed: true },
      ];
      for (const c of cases) {
        const answer = await executeAsync(INVOKE_SCRIPT, [c.cmd, c.args]);
        if (c.notAllowed) {
          assert.equal(answer.ok, false, `${c.cmd} is refused`);
          assert.match(String(answer.error), /not allowed/, `${c.cmd}: ${JSON.stringify(answer)}`);
        } else {
          assert.deepEqual(answer, c.expect, c.cmd);
        }
      }

      const raw = await executeAsync(`
        const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.fc
          .postMessage(JSON.stringify({ cmd: "request_accessibility", args: {}, key: "00" }))
          .then((answer) => done({ answer }), (e) => done({ thrown: String(e) }));`);
      assert.equal(raw.thrown, undefined);
      assert.deepEqual(JSON.parse(raw.answer), { ok: false, error: "IPC call refused: invalid key" });
    });

    it(
      "relays a page request to the stand-in worker and its answer back as worker://message",
      { timeout: TEST_MS },
      async () => {
        // Listen for worker lines the way the page's event binding does, then
        // send one request line through worker_request.
        const answer = await executeAsync(`
        const done = arguments[arguments.length - 1];
        const fc = window.__FC_INTERNALS__;
        const id = "e2e-" + Date.now();
        const timer = setTimeout(() => done({ timeout: true }), 60000);
        const handler = fc.transformCallback((body) => {
          let message;
          try { message = JSON.parse(body.payload); } catch { return; }
          if (message.type === "response" && message.id === id) {
            clearTimeout(timer);
            done({ event: body.event, message });
          }
        }, false);
        fc.invoke("event|listen", { event: "worker://message", handler })
          .then(() => fc.invoke("worker_alive", {}))
          .then((alive) => {
            if (!alive) { clearTimeout(timer); done({ alive }); return; }
            return fc.invoke("worker_request", { line: JSON.stringify({ v: 1, id, method: "app.snapshot" }) });
          })
          .catch((e) => { clearTimeout(timer); done({ failed: String(e) }); });`);
        assert.equal(answer.event, "worker://message", JSON.stringify(answer));
        assert.equal(answer.message.ok, true);
        assert.equal(typeof answer.message.result, "object");

        const refused = await executeAsync(INVOKE_SCRIPT, [
          "worker_request",
          { line: '{"v":1,"id":"x","method":"debug.inject"}' },
        ]);
        assert.equal(refused.ok, false);
      },
    );

    it("answers the plugin functions the page uses through the real shell", { timeout: TEST_MS }, async () => {
      const downloads = await executeAsync(INVOKE_SCRIPT, ["path|resolve_directory", { directory: "download" }]);
      assert.deepEqual(downloads, { ok: true, value: downloadsDir });

      const other = await executeAsync(INVOKE_SCRIPT, ["path|resolve_directory", { directory: "home" }]);
      assert.equal(other.ok, false);

      const granted = await executeAsync(INVOKE_SCRIPT, ["plugin:notification|is_permission_granted", {}]);
      assert.equal(granted.ok, true, JSON.stringify(granted));
      assert.equal(typeof granted.value, "boolean");

      const save = await executeAsync(INVOKE_SCRIPT, ["plugin:dialog|save", {}]);
      assert.equal(save.ok, false);
      assert.match(String(save.error), /not allowed/);
    });

    it("opens the window at its configured size and keeps its minimum size", { timeout: TEST_MS }, async (t) => {
      const rect = await session("GET", "/window/rect");
      assert.equal(rect.width, 1440);
      assert.equal(rect.height, 900);

      await session("POST", "/window/rect", { width: 800, height: 500 });
      const shrunk = await session("GET", "/window/rect");
      t.diagnostic(`asked for 800x500, got ${shrunk.width}x${shrunk.height}`);
      assert.ok(shrunk.width >= 1100 && shrunk.height >= 700, `minimum size kept: ${JSON.stringify(shrunk)}`);

      const restored = await session("POST", "/window/rect", { width: 1440, height: 900 });
      assert.deepEqual([restored.width, restored.height], [1440, 900]);
    });

    it("takes a screenshot of the main window", { timeout: TEST_MS }, async (t) => {
      const png = await app.screenshot();
      const size = pngSize(png);
      const viewport = await execute("return [innerWidth, innerHeight, devicePixelRatio]");
      assert.deepEqual([size.width, size.height], [viewport[0] * viewport[2], viewport[1] * viewport[2]]);
      mkdirSync(ARTIFACTS, { recursive: true });
      writeFileSync(path.join(ARTIFACTS, "main-window.png"), png);
      t.diagnostic(`${size.width}x${size.height} screenshot written to ${path.join(ARTIFACTS, "main-window.png")}`);
    });
  });
}
