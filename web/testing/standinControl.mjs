// The stand-in worker's control file, shared by the screen tests and the
// end-to-end tests: whoever runs the stand-in steers its scenario with it
// (its members: the docstring of standin/worker/tfworker/demo/scenarios.py).

import { mkdirSync, renameSync, writeFileSync } from "node:fs";
import path from "node:path";

/**
 * Replaces the stand-in's control file under `dataRoot`: whole, by a
 * rename, so the worker never reads half of it.
 */
export function writeControl(dataRoot, members) {
  const folder = path.join(dataRoot, "standin");
  mkdirSync(folder, { recursive: true });
  const temp = path.join(folder, `.control.json.${process.pid}.tmp`);
  writeFileSync(temp, JSON.stringify(members));
  renameSync(temp, path.join(folder, "control.json"));
}
