#!/usr/bin/env node
// Development bridge: runs the stand-in collector worker and serves the
// page's four worker operations over HTTP, so the page can run in a plain
// browser under the Vite dev server (which proxies "/bridge" here).
//
//   GET  /bridge/events   server-sent events "worker://message" (data: the
//                         output line as a JSON string) and "worker://exit"
//                         (data: the exit status, or null after a signal)
//   POST /bridge/request  {"line": "..."}: 200 "null" once written, else an
//                         error status with the failure text
//   POST /bridge/restart  stops the worker and starts a new one
//
// The page treats the worker as alive at all times. Not part of the product.
//
// Usage: node dev/bridge-server.mjs [--port 1421]
// Environment: TFD_PYTHON (interpreter, default "python3"), TFD_DATA_ROOT and
// TFW_SCENARIO are passed on to the worker, which also gets TFW_DEV_BRIDGE=1:
// its snapshot then says `fake` (a simulated worker, not the program's).

import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createServer } from "node:http";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";

const HOST = "127.0.0.1";
const DEFAULT_PORT = 1421;
const BASE = "/bridge";
const REQUEST_LINE_MAX = 65_536;
const ENVELOPE_TEXT_MAX = 64;
const BODY_MAX = 1 << 20;
const STOP_GRACE_MS = 10_000;
const KEEP_ALIVE_MS = 15_000;

const WORKER_DIR = fileURLToPath(new URL("../../standin/worker/", import.meta.url));
const WORKER_ENTRY = path.join(WORKER_DIR, "tfworker", "__main__.py");
/** Tells the stand-in worker that it runs under this bridge. */
export const DEV_BRIDGE_ENV = { TFW_DEV_BRIDGE: "1" };

const NESTING_MAX = 127;
// The tokens of a text that JSON.parse has accepted.
const JSON_TOKEN = /"(?:[^"\\]|\\.)*"|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|true|false|null|[{}[\]:,]/g;

/**
 * What the gate reads from the text of a line that parses, beyond its value:
 * how deep arrays and objects nest, whether a string holds half of a
 * surrogate pair, and the token of the outer object's member `v` (its last
 * one, as for every member).
 */
function scanTokens(line) {
  const tokens = line.match(JSON_TOKEN) ?? [];
  let depth = 0;
  let deepest = 0;
  let wellFormed = true;
  let vToken;
  tokens.forEach((token, index) => {
    if (token === "{" || token === "[") {
      depth += 1;
      deepest = Math.max(deepest, depth);
    } else if (token === "}" || token === "]") {
      depth -= 1;
    } else if (token.startsWith('"')) {
      const text = JSON.parse(token);
      if (!text.isWellFormed()) wellFormed = false;
      if (depth === 1 && tokens[index + 1] === ":" && text === "v") vToken = tokens[index + 2];
    }
  });
  return { deepest, wellFormed, vToken };
}

/**
 * Checks a request line the way the shell's gate does; answers null when it
 * may be written, else the failure text.
 */
export function checkRequestLine(line) {
  if (typeof line !== "string") return "request rejected: not JSON";
  if (Buffer.byteLength(line, "utf8") > REQUEST_LINE_MAX || /[\r\n]/.test(line)) {
    return "request rejected: size or line breaks";
  }
  let value;
  try {
    // Text that is not valid UTF-8 (here: half a surrogate pair) is no JSON to the gate.
    if (!line.isWellFormed()) return "request rejected: not JSON";
    value = JSON.parse(line);
  } catch {
    return "request rejected: not JSON";
  }
  const scan = scanTokens(line);
  if (scan.deepest > NESTING_MAX || !scan.wellFormed) return "request rejected: not JSON";
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    return "request rejected: not an object";
  }
  const textOk = (text) =>
    typeof text === "string" && text.length > 0 && Buffer.byteLength(text, "utf8") <= ENVELOPE_TEXT_MAX;
  const params = value.params;
  const envelopeOk =
    scan.vToken === "1" &&
    textOk(value.id) &&
    textOk(value.method) &&
    /^[a-z._]+$/.test(value.method) &&
    !value.method.startsWith("debug.") &&
    (params === undefined || (typeof params === "object" && params !== null && !Array.isArray(params)));
  return envelopeOk ? null : "request rejected: invalid envelope";
}

function sseFrame(event, data) {
  return `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;
}

class WorkerHost {
  #clients = new Set();
  #child = null;
  #python = process.env.TFD_PYTHON || "python3";

  addClient(res) {
    this.#clients.add(res);
    res.on("close", () => this.#clients.delete(res));
  }

  #broadcast(event, data) {
    const frame = sseFrame(event, data);
    for (const res of this.#clients) res.write(frame);
  }

  get running() {
    return this.#child !== null;
  }

  start() {
    if (this.#child !== null) return;
    const child = spawn(this.#python, ["-m", "tfworker"], {
      cwd: WORKER_DIR,
      env: { ...process.env, ...DEV_BRIDGE_ENV },
      stdio: ["pipe", "pipe", "inherit"],
    });
    this.#child = child;
    child.stdin.on("error", () => {
      // A worker that has gone away; its end is reported by "close".
    });
    let pending = "";
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (chunk) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end).replace(/[\r\n]+$/, "");
        pending = pending.slice(end + 1);
        if (line !== "") this.#broadcast("worker://message", line);
      }
    });
    child.on("error", (error) => {
      console.error(`bridge: worker start failed: ${error.message}`);
      if (this.#child === child) this.#child = null;
    });
    child.on("close", (code, signal) => {
      const last = pending.replace(/[\r\n]+$/, "");
      pending = "";
      if (last !== "") this.#broadcast("worker://message", last);
      // Only a worker that ended by itself is reported; one we stopped is not.
      if (this.#child !== child) return;
      this.#child = null;
      this.#broadcast("worker://exit", signal === null ? code : null);
    });
  }

  write(line) {
    const child = this.#child;
    if (child === null || !child.stdin.writable) return "worker is not running";
    child.stdin.write(line + "\n");
    return null;
  }

  async stop() {
    const child = this.#child;
    if (child === null) return;
    this.#child = null;
    if (child.exitCode !== null || child.signalCode !== null) return;
    const ended = new Promise((resolve) => child.once("close", resolve));
    child.stdin.end();
    const timer = setTimeout(() => child.kill("SIGKILL"), STOP_GRACE_MS);
    await ended;
    clearTimeout(timer);
  }

  async restart() {
    await this.stop();
    this.start();
    // A failed spawn is reported through "error" right after.
    await new Promise((resolve) => setImmediate(resolve));
    return this.#child === null ? "worker start failed" : null;
  }

  keepAlive() {
    for (const res of this.#clients) res.write(": keep-alive\n\n");
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    let size = 0;
    const chunks = [];
    req.on("data", (chunk) => {
      size += chunk.length;
      if (size > BODY_MAX) {
        reject(new Error("request body too large"));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    req.on("error", reject);
  });
}

function answer(res, status, text) {
  res.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
  res.end(text);
}

export function createBridgeServer(host = new WorkerHost()) {
  return createServer(async (req, res) => {
    const url = new URL(req.url ?? "/", "http://localhost");
    try {
      if (req.method === "GET" && url.pathname === `${BASE}/events`) {
        res.writeHead(200, {
          "Content-Type": "text/event-stream",
          "Cache-Control": "no-store",
          Connection: "keep-alive",
        });
        res.write(": connected\n\n");
        host.addClient(res);
        return;
      }
      if (req.method === "POST" && (url.pathname === `${BASE}/request` || url.pathname === `${BASE}/restart`)) {
        // Only JSON posts: a page of another site cannot send them without the
        // cross-origin check, which this server never grants.
        if (!String(req.headers["content-type"] ?? "").startsWith("application/json")) {
          answer(res, 415, "expected application/json");
          return;
        }
        const body = await readBody(req);
        if (url.pathname === `${BASE}/restart`) {
          const failure = await host.restart();
          if (failure === null) answer(res, 200, "null");
          else answer(res, 500, failure);
          return;
        }
        let line;
        try {
          line = JSON.parse(body).line;
        } catch {
          line = undefined;
        }
        const refused = checkRequestLine(line) ?? host.write(line);
        if (refused === null) answer(res, 200, "null");
        else answer(res, refused === "worker is not running" ? 409 : 400, refused);
        return;
      }
      answer(res, 404, "not found");
    } catch (error) {
      if (!res.headersSent) answer(res, 500, String(error?.message ?? error));
      else res.end();
    }
  });
}

function parsePort(argv) {
  const index = argv.indexOf("--port");
  if (index < 0) return DEFAULT_PORT;
  const port = Number(argv[index + 1]);
  if (!Number.isInteger(port) || port <= 0 || port > 65_535) {
    throw new Error(`bad --port value: ${argv[index + 1]}`);
  }
  return port;
}

/** Stops the bridge with a message and a failure status. */
function fail(message) {
  console.error(`bridge: ${message}`);
  process.exit(1);
}

function main() {
  let port;
  try {
    port = parsePort(process.argv.slice(2));
  } catch (error) {
    fail(error.message);
  }
  if (!existsSync(WORKER_ENTRY)) {
    fail(
      `cannot find the stand-in worker: ${WORKER_ENTRY} does not exist. ` +
        "The bridge runs the worker of the repository it belongs to (standin/worker/tfworker); " +
        "run it from a complete checkout.",
    );
  }
  const host = new WorkerHost();
  const server = createBridgeServer(host);
  host.start();
  const beat = setInterval(() => host.keepAlive(), KEEP_ALIVE_MS);
  server.on("error", (error) => fail(`cannot listen on ${HOST}:${port}: ${error.message}`));
  server.listen(port, HOST, () => {
    console.error(
      `bridge: worker from ${path.relative(process.cwd(), WORKER_DIR) || "."} on http://${HOST}:${port}${BASE}`,
    );
  });
  const shutdown = async () => {
    clearInterval(beat);
    server.close();
    server.closeAllConnections();
    await host.stop();
    process.exit(0);
  };
  process.on("SIGINT", shutdown);
  process.on("SIGTERM", shutdown);
}

if (process.argv[1] !== undefined && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  main();
}
