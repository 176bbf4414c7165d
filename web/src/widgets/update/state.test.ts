import { describe, expect, it } from "vitest";
import {
  CONTROL_START,
  PROMPT_START,
  controlReducer,
  promptReducer,
  type UpdateAction,
  type UpdateView,
} from "./state";
import type { UpdateOffer } from "./updater";

const offer: UpdateOffer = { version: "2026.1029.1", notes: "", install: async () => {}, cancel: async () => true };
const available: UpdateView = { kind: "available", update: offer };
const installing = (pct: number | null): UpdateView => ({ kind: "installing", pct });

function run(reducer: typeof promptReducer, start: UpdateView, actions: UpdateAction[]): UpdateView {
  return actions.reduce(reducer, start);
}

describe("promptReducer", () => {
  it.each<[string, UpdateAction[], UpdateView]>([
    ["an offer opens it", [{ type: "checked", offer }], available],
    ["no offer keeps it hidden", [{ type: "checked", offer: null }], PROMPT_START],
    ["a failed check keeps it hidden", [{ type: "check_failed" }], PROMPT_START],
    ["Later closes it", [{ type: "checked", offer }, { type: "dismissed" }], PROMPT_START],
    [
      "installing cannot be dismissed",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "dismissed" }],
      installing(null),
    ],
    [
      "a stopped download closes it",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "progress", pct: 40 }, { type: "cancelled" }],
      PROMPT_START,
    ],
    [
      "progress, then restarting",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "progress", pct: 40 }, { type: "restarting" }],
      { kind: "restarting" },
    ],
    [
      "a late progress report leaves restarting alone",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "restarting" }, { type: "progress", pct: 99 }],
      { kind: "restarting" },
    ],
    [
      "a failure after restarting shows the failure, which closes",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "restarting" }, { type: "install_failed" }],
      { kind: "failed" },
    ],
    [
      "failed closes",
      [{ type: "checked", offer }, { type: "install_started" }, { type: "install_failed" }, { type: "dismissed" }],
      PROMPT_START,
    ],
    ["no install without an offer", [{ type: "install_started" }], PROMPT_START],
  ])("%s", (_name, actions, expected) => {
    expect(run(promptReducer, PROMPT_START, actions)).toEqual(expected);
  });
});

describe("controlReducer", () => {
  it.each<[string, UpdateAction[], UpdateView]>([
    ["a check", [{ type: "check_started" }], { kind: "checking" }],
    ["found", [{ type: "check_started" }, { type: "checked", offer }], available],
    ["nothing newer", [{ type: "check_started" }, { type: "checked", offer: null }], { kind: "latest" }],
    ["a failed check", [{ type: "check_started" }, { type: "check_failed" }], { kind: "failed" }],
    [
      "checks again after latest",
      [{ type: "check_started" }, { type: "checked", offer: null }, { type: "check_started" }],
      { kind: "checking" },
    ],
    [
      "a failed installation, then a new check",
      [
        { type: "check_started" },
        { type: "checked", offer },
        { type: "install_started" },
        { type: "progress", pct: 10 },
        { type: "install_failed" },
        { type: "check_started" },
      ],
      { kind: "checking" },
    ],
    [
      "no check while installing",
      [{ type: "check_started" }, { type: "checked", offer }, { type: "install_started" }, { type: "check_started" }],
      installing(null),
    ],
    ["a check answer without a check is dropped", [{ type: "checked", offer }], CONTROL_START],
  ])("%s", (_name, actions, expected) => {
    expect(run(controlReducer, CONTROL_START, actions)).toEqual(expected);
  });
});
