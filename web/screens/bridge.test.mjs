// Tests of the development bridge on its own (no browser): how it starts
// the stand-in worker, and what it says when it cannot.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, beforeEach, describe, it } from "node:test";
import { checkRequestLine } from "../dev/bridge-server.mjs";
import { freeLoopbackPort } from "../testing/loopback.mjs";
import { BRIDGE, startBridge } from "./harness.mjs";

const TEST_MS = 120_000;

/** Reads the bridge's event stream and hands out the worker's messages. */
async function workerMessages(bridgeUrl) {
  const stop = new AbortController();
  const answer = await fetch(`${bridgeUrl}/bridge/events`, { signal: stop.signal });
  assert.equal(answer.status, 200);
  const reader = answer.body.pipeThrough(new TextDecoderStream()).getReader();
  let pending = "";
  return {
    /** The next worker message that `accept` takes. */
    async next(accept) {
      for (;;) {
        let end;
        while ((end = pending.indexOf("\n\n")) >= 0) {
          const frame = pending.slice(0, end);
          pending = pending.slice(end + 2);
          const event = /^event: (.*)$/m.exec(frame)?.[1];
          const data = /^data: (.*)$/m.exec(frame)?.[1];
          if (event !== "worker://message") continue;
          const message = JSON.parse(JSON.parse(data));
          if (accept(message)) return message;
        }
        const { value, done } = await reader.read();
        if (done) throw new Error("the event stream ended");
        pending += value;
      }
    },
    close: () => stop.abort(),
  };
}

async function post(bridgeUrl, line) {
  const answer = await fetch(`${bridgeUrl}/bridge/request`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ line }),
  });
  return { status: answer.status, text: await answer.text() };
}

const nested = (depth) => '{"a":'.repeat(depth - 1) + "{}" + "}".repeat(depth - 1);
const line = (rest = "", id = "a") => `{"v":1,"id":${JSON.stringify(id)},"method":"app.snapshot"${rest}}`;
const padded = (bytes) => line(`,"params":{"pad":"${"p".repeat(bytes - line(',"params":{"pad":""}').length)}"}`);

const NOT_JSON = "request rejected: not JSON";
const ENVELOPE = "request rejected: invalid envelope";
const BREAKS = "request rejected: size or line breaks";

// [what, line, the gate's answer (null: written)]
const GATE_CASES = [
  ["a plain request", line(), null],
  ["65,536 bytes", padded(65_536), null],
  ["65,537 bytes", padded(65_537), BREAKS],
  ["a raw line feed", line().replace("}", "\n}"), BREAKS],
  ["an escaped line feed", line(',"params":{"t":"a\\nb"}'), null],
  ["an empty line", "", NOT_JSON],
  ["more text after the object", `${line()} x`, NOT_JSON],
  ["blanks and tabs around", `\t ${line()} \t`, null],
  ["not an object", "[1]", "request rejected: not an object"],
  ["127 levels", line(`,"params":${nested(126)}`), null],
  ["128 levels", line(`,"params":${nested(127)}`), NOT_JSON],
  ["an escaped half surrogate pair", line(',"params":{"t":"\\ud800"}'), NOT_JSON],
  ["an escaped whole surrogate pair", line(',"params":{"t":"\\ud83d\\ude00"}'), null],
  ["v written 1.0", line().replace('"v":1', '"v":1.0'), ENVELOPE],
  ["v written 1e0", line().replace('"v":1', '"v":1e0'), ENVELOPE],
  ["v named with an escape", line().replace('"v":1', '"\\u0076":1'), null],
  ["v given twice, last 2", line(',"v":2'), ENVELOPE],
  ["v inside params only", line(',"params":{"v":1}').replace('"v":1,', ""), ENVELOPE],
  ["params null", line(',"params":null'), ENVELOPE],
  ["an upper-case method", line().replace("app.snapshot", "app.Snapshot"), ENVELOPE],
  ["a debug method", line().replace("app.snapshot", "debug.inject"), ENVELOPE],
  ["an id of 65 bytes", line("", "i".repeat(65)), ENVELOPE],
  ["an id of 22 three-byte characters", line("", "ệ".repeat(22)), ENVELOPE],
  ["an id of 21 three-byte characters", line("", "ệ".repeat(21)), null],
];

describe("development bridge", () => {
  it("checks request lines as the program's gate does", () => {
    for (const [what, text, expected] of GATE_CASES) {
      assert.equal(checkRequestLine(text), expected, what);
    }
  });

  let scratch;
  beforeEach(() => {
    scratch = mkdtempSync(path.join(tmpdir(), "fc-bridge-"));
  });
  afterEach(() => {
    rmSync(scratch, { recursive: true, force: true });
  });

  it("runs the stand-in as a simulated worker", { timeout: TEST_MS }, async () => {
    const bridge = await startBridge({ scenario: "connected", dataRoot: scratch });
    let messages = null;
    try {
      messages = await workerMessages(bridge.url);
      const sent = await post(bridge.url, JSON.stringify({ v: 1, id: "b1", method: "app.snapshot", params: {} }));
      assert.deepEqual(sent, { status: 200, text: "null" });
      const answer = await messages.next((m) => m.type === "response" && m.id === "b1");
      assert.equal(answer.ok, true);
      assert.equal(answer.result.fake, true);
      assert.equal(answer.result.data_root, scratch);
      // The worker has made the folders the page and the program rely on.
      for (const folder of ["originals", "logs", "cloud/backup-out", "cloud/restore-in"]) {
        assert.ok(existsSync(path.join(scratch, folder)), folder);
      }
      // Lines the program's gate refuses never reach the worker.
      assert.deepEqual(await post(bridge.url, JSON.stringify({ v: 1, id: "b2", method: "debug.inject" })), {
        status: 400,
        text: "request rejected: invalid envelope",
      });
    } catch (error) {
      throw new Error(`${error?.message ?? error}\n--- bridge and worker output ---\n${bridge.log()}`, {
        cause: error,
      });
    } finally {
      messages?.close();
      await bridge.stop();
    }
  });

  it("says so and fails when it cannot find the stand-in", { timeout: TEST_MS }, async () => {
    // A copy of the bridge outside the repository has no stand-in beside it.
    const copy = path.join(scratch, "web", "dev", "bridge-server.mjs");
    mkdirSync(path.dirname(copy), { recursive: true });
    copyFileSync(BRIDGE, copy);
    const child = spawn(process.execPath, [copy, "--port", String(await freeLoopbackPort())], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    const [code] = await new Promise((resolve) => child.once("close", (...end) => resolve(end)));
    assert.equal(code, 1, output);
    const expectedPath = path.join(scratch, "standin", "worker", "tfworker", "__main__.py");
    assert.match(output, /^bridge: cannot find the stand-in worker: /);
    assert.ok(output.includes(`${expectedPath} does not exist`), output);
  });
});
