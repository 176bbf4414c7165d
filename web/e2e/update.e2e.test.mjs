// End-to-end test of the self-update in the real program: a copy of the
// test build's install folder checks a loopback HTTPS update server (a test
// CA and an update key made here), offers the newer version, downloads it
// with progress, installs it, stops its worker and relaunches as the new
// version, whose worker then holds the update's record. Needs what
// shell.e2e.test.mjs needs, and openssl and tar:
//
//   FC_E2E_PROGRAM=/path/to/stage/bin/feltcompass node --test web/e2e/update.e2e.test.mjs
//
// The drivers' output goes to test-artifacts/webdriver-update*.log, the
// program's own to test-artifacts/update-program.log.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import {
  cpSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, ELEMENT_KEY, ProgramSession, e2eRequirements, startDrivableProgram, until } from "./webdriver.mjs";

// Only guards against a driver or program that stops answering altogether;
// the machine running the tests may be busy.
const WHOLE_FILE_MS = 600_000;
const TEST_MS = 480_000;
// How long the program may take to show or do what a step waits for.
const STEP_MS = 120_000;

// What the test build reports as its version, and the update's.
const RUNNING_VERSION = "2026.1028.3";
const RUNNING_BUILD = "20261028003";
const NEW_VERSION = "2026.1029.1";
const NEW_BUILD = "20261029001";
const TARGET = "linux-x86_64";

const { program, driverPath, missing, required } = e2eRequirements();
for (const [tool, ...args] of [
  ["openssl", "version"],
  ["tar", "--version"],
]) {
  try {
    execFileSync(tool, args, { stdio: "ignore" });
  } catch {
    missing.push(`${tool} is not available`);
  }
}

// Everything of this run lives here and goes when the test ends.
const runDir = mkdtempSync(path.join(os.tmpdir(), "fc-e2e-update-"));
process.on("exit", () => rmSync(runDir, { recursive: true, force: true }));
const dataRoot = path.join(runDir, "data");
const installDir = path.join(runDir, "opt", "feltcompass");
const installedProgram = path.join(installDir, "bin", "feltcompass");

// ---- the install folder and the update package ----

/** Copies the program's staged install layout (bin/feltcompass, share/feltcompass) to `prefix`. */
function copyInstall(fromProgram, prefix) {
  const stage = path.dirname(path.dirname(fromProgram));
  mkdirSync(path.join(prefix, "bin"), { recursive: true });
  cpSync(fromProgram, path.join(prefix, "bin", "feltcompass"));
  cpSync(path.join(stage, "share", "feltcompass"), path.join(prefix, "share", "feltcompass"), {
    recursive: true,
    filter: (source) => path.basename(source) !== "__pycache__",
  });
}

/** The program with its version text replaced (same length, so nothing else moves). */
function withVersion(binary, from, to) {
  assert.equal(from.length, to.length);
  const found = [];
  for (let at = binary.indexOf(from); at !== -1; at = binary.indexOf(from, at + 1)) found.push(at);
  assert.ok(found.length > 0, `the program holds its version ${from}`);
  const copy = Buffer.from(binary);
  for (const at of found) copy.write(to, at, "latin1");
  return copy;
}

// ---- the update key, in the updater's format ----

function makeUpdateKey() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync("ed25519");
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const id = crypto.randomBytes(8);
  const idText = Buffer.from(id).reverse().toString("hex").toUpperCase();
  const line = Buffer.concat([Buffer.from("Ed"), id, raw]).toString("base64");
  const pubkey = Buffer.from(`untrusted comment: e2e test key id: ${idText}\n${line}\n`).toString("base64");
  return { id, privateKey, pubkey };
}

/** The manifest's signature of `pkg` for `version`. */
function signPackage(key, pkg, version) {
  const digest = crypto.createHash("blake2b512").update(pkg).digest();
  const signature = crypto.sign(null, digest, key.privateKey);
  const comment = `timestamp:${Math.floor(Date.now() / 1000)} file:feltcompass.tar.gz version:${version} platform:${TARGET}`;
  const global = crypto.sign(null, Buffer.concat([signature, Buffer.from(comment)]), key.privateKey);
  const line = Buffer.concat([Buffer.from("ED"), key.id, signature]).toString("base64");
  return Buffer.from(
    `untrusted comment: signature from e2e test key\n${line}\ntrusted comment: ${comment}\n${global.toString("base64")}\n`,
  ).toString("base64");
}

// ---- the test CA and the server's certificate (127.0.0.1 only) ----

function makePki(dir) {
  mkdirSync(dir, { recursive: true });
  const file = (name) => path.join(dir, name);
  const openssl = (...args) => execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"];
  // prettier-ignore
  openssl(
    "req", "-x509", ...ec, "-keyout", file("ca.key"), "-out", file("ca.pem"), "-days", "2",
    "-subj", "/CN=Feltcompass update test CA",
    "-addext", "basicConstraints=critical,CA:TRUE",
    "-addext", "keyUsage=critical,keyCertSign,cRLSign",
    // Even where it is trusted, this CA vouches for loopback only.
    "-addext", "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;DNS:localhost",
  );
  openssl("req", "-new", ...ec, "-keyout", file("server.key"), "-out", file("server.csr"), "-subj", "/CN=127.0.0.1");
  writeFileSync(
    file("server.ext"),
    "basicConstraints=critical,CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n",
  );
  // prettier-ignore
  openssl(
    "x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey", file("ca.key"),
    "-CAcreateserial", "-days", "2", "-extfile", file("server.ext"), "-out", file("server.pem"),
  );
  return { caFile: file("ca.pem"), key: readFileSync(file("server.key")), cert: readFileSync(file("server.pem")) };
}

// ---- the loopback update server ----

/**
 * Serves the manifest and the package. The package goes out in two parts:
 * the first `heldShare` of it at once, the rest only when the test calls
 * `release()`; meanwhile a little more trickles out each second, so the
 * download never looks stalled to the program.
 */
function startUpdateServer({ key, cert, manifest, pkg, heldShare = 0.4 }) {
  const requests = [];
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const server = https.createServer({ key, cert }, (req, res) => {
    requests.push(req.url);
    if (req.url === "/updates/latest.json") {
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify(manifest()));
      return;
    }
    if (req.url === "/pkg/feltcompass.tar.gz") {
      res.writeHead(200, { "Content-Type": "application/gzip", "Content-Length": pkg.length });
      let sent = Math.floor(pkg.length * heldShare);
      res.write(pkg.subarray(0, sent));
      const cap = Math.floor(pkg.length * 0.9);
      const trickle = setInterval(() => {
        const next = Math.min(sent + 4096, cap);
        if (next > sent) res.write(pkg.subarray(sent, next));
        sent = next;
      }, 1000);
      released.then(() => {
        clearInterval(trickle);
        res.end(pkg.subarray(sent));
      });
      res.on("close", () => clearInterval(trickle));
      return;
    }
    res.writeHead(404);
    res.end();
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const base = `https://127.0.0.1:${server.address().port}`;
      resolve({
        base,
        requests,
        release,
        close: () =>
          new Promise((done) => {
            release();
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}

// ---- processes ----

/** The parent pid of a process, or null when it is gone. */
function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return null;
  }
}

/** The pids of the worker processes (the stand-in worker) that are children of `parent`. */
function workersOf(parent) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name) || parentOf(name) !== parent) continue;
    try {
      if (readFileSync(`/proc/${name}/cmdline`, "utf8").includes("tfworker")) found.push(Number(name));
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

const alive = (pid) => parentOf(pid) !== null;

/** The inode of the program file `pid` runs, or null. */
function runningInode(pid) {
  try {
    return statSync(`/proc/${pid}/exe`).ino;
  } catch {
    return null;
  }
}

// ---- page helpers ----

const PROMPT = '[role="alertdialog"]';

/** Waits until `script` (run in `driver`'s page) returns something other than null. */
function shown(driver, what, script, args = []) {
  return until(what, STEP_MS, async () => {
    const value = await driver.execute(script, args);
    return value === null ? undefined : value;
  });
}

/** The prompt's state as the page shows it: its text, its install button and its progress bar. */
const PROMPT_STATE = `
  const dialog = document.querySelector(arguments[0]);
  if (dialog === null) return null;
  const install = dialog.querySelector(".actions .btn.primary");
  const bar = dialog.querySelector('[role="progressbar"]');
  return {
    text: dialog.textContent,
    install,
    installEnabled: install !== null && !install.disabled,
    pct: bar === null || !bar.hasAttribute("aria-valuenow") ? null : Number(bar.getAttribute("aria-valuenow")),
    progress: bar !== null,
  };`;

if (missing.length > 0 && required) {
  describe("self-update of the real program", () => {
    it("has what it needs to run", () => {
      assert.fail(`FC_E2E_REQUIRED=1 but: ${missing.join("; ")}`);
    });
  });
} else {
  const skip = missing.length > 0 ? `end-to-end test skipped: ${missing.join("; ")}` : false;

  describe("self-update of the real program", { skip, timeout: WHOLE_FILE_MS }, () => {
    let watchdog;
    let server;
    let running;
    const drivers = [];
    let newBinary;

    const attach = async (logName) => {
      const driver = new ProgramSession({ driverPath, target: running.target, logName });
      drivers.push(driver);
      await driver.open();
      return driver;
    };

    before(async () => {
      watchdog = setTimeout(() => {
        running?.kill("SIGKILL");
        for (const d of drivers) d.kill("SIGKILL");
        process.stderr.write(`end-to-end test stopped after ${WHOLE_FILE_MS} ms\n${running?.output ?? ""}\n`);
        process.exit(1);
      }, WHOLE_FILE_MS);
      watchdog.unref();

      copyInstall(program, installDir);

      // The new version: this program with the newer version text.
      const newRoot = path.join(runDir, "new");
      copyInstall(program, newRoot);
      newBinary = withVersion(readFileSync(program), RUNNING_VERSION, NEW_VERSION);
      writeFileSync(path.join(newRoot, "bin", "feltcompass"), newBinary, { mode: 0o755 });
      const pkgFile = path.join(runDir, "feltcompass.tar.gz");
      execFileSync("tar", ["-C", newRoot, "-czf", pkgFile, "bin", "share"]);
      const pkg = readFileSync(pkgFile);

      const key = makeUpdateKey();
      const pki = makePki(path.join(runDir, "pki"));
      const signature = signPackage(key, pkg, NEW_VERSION);
      server = await startUpdateServer({
        key: pki.key,
        cert: pki.cert,
        pkg,
        manifest: () => ({
          version: NEW_VERSION,
          notes: "End-to-end test release",
          pub_date: "2026-10-29T09:00:00Z",
          platforms: { [TARGET]: { url: `${server.base}/pkg/feltcompass.tar.gz`, signature } },
        }),
      });

      mkdirSync(dataRoot);
      mkdirSync(path.join(runDir, "config"));
      running = await startDrivableProgram({
        program: installedProgram,
        env: {
          TFD_DATA_ROOT: dataRoot,
          XDG_CONFIG_HOME: path.join(runDir, "config"),
          FC_TEST_CA_FILE: pki.caFile,
          FC_TEST_UPDATE_URL: `${server.base}/updates/latest.json`,
          FC_TEST_UPDATE_PUBKEY: key.pubkey,
        },
        startMs: STEP_MS,
      });
    });

    after(async () => {
      clearTimeout(watchdog);
      for (const d of drivers) await d.close();
      if (running) {
        await running.stop();
        mkdirSync(ARTIFACTS, { recursive: true });
        writeFileSync(path.join(ARTIFACTS, "update-program.log"), running.output);
      }
      if (server) await server.close();
    });

    it(
      "offers the newer version, downloads it with progress, installs it and relaunches as the new version",
      { timeout: TEST_MS },
      async () => {
        const first = await attach("webdriver-update.log");

        // The prompt's automatic check finds the update; installing waits
        // until the worker is not busy.
        const offered = await shown(
          first,
          "the update prompt with its install button enabled",
          `const s = (() => {${PROMPT_STATE}})(); return s !== null && s.installEnabled ? s : null;`,
          [PROMPT],
        );
        assert.match(offered.text, new RegExp(NEW_BUILD));
        assert.match(offered.text, /End-to-end test release/);
        assert.deepEqual(server.requests, ["/updates/latest.json"]);

        const oldWorkers = await until("the worker to run", STEP_MS, async () => {
          const pids = workersOf(running.pid);
          return pids.length > 0 ? pids : undefined;
        });
        const oldInode = runningInode(running.pid);

        await first.session("POST", `/element/${offered.install[ELEMENT_KEY]}/click`, {});

        // Part of the package has come; the prompt shows how much.
        const progress = await shown(
          first,
          "the download's percentage",
          `const s = (() => {${PROMPT_STATE}})(); return s !== null && s.pct !== null && s.pct > 0 ? s : null;`,
          [PROMPT],
        );
        assert.ok(progress.pct < 100, `part of the package only: ${progress.pct}%`);
        assert.deepEqual(server.requests, ["/updates/latest.json", "/pkg/feltcompass.tar.gz"]);

        // The rest of the package: the program installs it, stops its worker
        // and runs the new version in its own place.
        server.release();
        await until("the program to run the new version", STEP_MS, async () => {
          if (running.exited) throw new Error(`the program ended:\n${running.output}`);
          const inode = runningInode(running.pid);
          return inode !== null && inode !== oldInode && inode === statSync(installedProgram).ino ? true : undefined;
        });
        assert.ok(readFileSync(installedProgram).equals(newBinary), "the installed program is the package's");
        assert.equal(readlinkSync(`/proc/${running.pid}/exe`), installedProgram);
        for (const pid of oldWorkers) {
          await until(`the old worker ${pid} to be gone`, STEP_MS, async () => (alive(pid) ? undefined : true));
        }

        // The relaunched program: its own worker, the new version, and the
        // update's record with its worker.
        const second = await attach("webdriver-update-relaunched.log");
        await until("the relaunched program's worker", STEP_MS, async () =>
          workersOf(running.pid).some((pid) => !oldWorkers.includes(pid)) ? true : undefined,
        );

        const check = await second.invoke("plugin:updater|check", {});
        assert.deepEqual(check, { ok: true, value: null }, "the running version is the manifest's");

        const taken = await until("the worker's recorded events", STEP_MS, async () => {
          const answer = await second.workerRequest("telemetry.take", { max: 100 });
          return answer.ok ? answer.result.events : undefined;
        });
        const records = taken.filter((e) => e.name === "update_result").map((e) => e.props);
        assert.deepEqual(records, [{ from_build: RUNNING_BUILD, to_build: NEW_BUILD, ok: true }]);
      },
    );
  });
}
