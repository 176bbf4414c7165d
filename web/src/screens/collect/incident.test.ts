import { describe, expect, it } from "vitest";
import type { WorkerEvent } from "../../worker";
import {
  actionButtons,
  guideSteps,
  hasRemedySteps,
  incidentArgs,
  incidentIcon,
  isHold,
  recheckWarningKey,
  visibleActions,
} from "./incident";

describe("visible actions", () => {
  it.each([
    [["resume", "export_diagnostics"], ["recheck"]],
    [["retry"], ["retry"]],
    [
      ["open_browser", "recheck"],
      ["open_browser", "recheck"],
    ],
    [
      ["permission_guide", "show_downloads"],
      ["show_downloads", "recheck"],
    ],
    [["recheck", "recheck", ""], ["recheck"]],
    [[], ["recheck"]],
    [null, ["recheck"]],
    ["recheck", ["recheck"]],
  ])("%j → %j", (actions, expected) => {
    expect(visibleActions(actions as unknown[])).toEqual(expected);
  });

  it("makes the first button primary, reads “Try now” for the re-check in hold mode and disables unknown actions", () => {
    expect(actionButtons(["open_browser", "recheck", "teleport"], true)).toEqual([
      { name: "open_browser", kind: "open_login", labelKey: "action.open_browser", primary: true, disabled: false },
      { name: "recheck", kind: "recheck", labelKey: "action.try_now", primary: false, disabled: false },
      { name: "teleport", kind: "unknown", labelKey: "action.teleport", primary: false, disabled: true },
    ]);
    expect(actionButtons(["retry"], true)[0].labelKey).toBe("action.retry");
  });
});

describe("incident arguments, hold and icon", () => {
  it("adds the code to the worker's arguments, the code winning", () => {
    expect(incidentArgs({ error_code: "DISK_FULL", message_args: { free_gb: 1.5, code: "X" } })).toEqual({
      free_gb: 1.5,
      code: "DISK_FULL",
    });
  });

  it.each([
    ["AUTH_REQUIRED", "key"],
    ["NETWORK_UNAVAILABLE", "wifi_off"],
    ["PERMISSION_MISSING", "shield_alert"],
    ["DISK_FULL", "hard_drive"],
    ["BROWSER_CLOSED", "external_link"],
    ["HTTP_429", "clock"],
    ["HTTP_429_HOLD", "warning"],
    ["toString", "warning"],
  ])("%s shows the %s icon", (code, icon) => {
    expect(incidentIcon(code)).toBe(icon);
  });

  it.each([
    [{ retry_at: "2026-01-05T10:00:00Z" }, true],
    [{ retry_at: null }, false],
    [{ retry_at: "" }, false],
    [{}, false],
  ])("retry_at of %j holds: %s", (issue, hold) => {
    expect(isHold(issue)).toBe(hold);
  });
});

describe("guide steps", () => {
  it("shows the illustrated check for its codes whatever the remedy key says", () => {
    expect(guideSteps("NETWORK_UNAVAILABLE", "remedy.NETWORK_UNAVAILABLE")).toEqual({
      group: "MANUAL_CHECK",
      steps: [1, 2, 3, 4].map((n) => ({ n, key: `remedy.MANUAL_CHECK.${n}` })),
    });
    expect(guideSteps("OSA_FAILED", "remedy.SOMETHING_ELSE").group).toBe("MANUAL_CHECK");
  });

  it("uses the worker's remedy key for the other codes", () => {
    expect(guideSteps("DISK_FULL", "remedy.DISK_FULL")).toEqual({
      group: null,
      steps: [
        { n: 1, key: "remedy.DISK_FULL.1" },
        { n: 2, key: "remedy.DISK_FULL.2" },
      ],
    });
    expect(guideSteps("DISK_FULL", null)).toEqual({ group: null, steps: [] });
  });

  it("knows whether a remedy key names any step", () => {
    expect(hasRemedySteps("remedy.DISK_FULL")).toBe(true);
    expect(hasRemedySteps("remedy.HTTP_429")).toBe(false);
    expect(hasRemedySteps("")).toBe(false);
    expect(hasRemedySteps(undefined)).toBe(false);
  });
});

describe("re-check warning", () => {
  const entry = (event_code: string, message_key: string | null = null): WorkerEvent => ({
    type: "event",
    seq: 1,
    event_code,
    message_key,
    message_args: {},
    ts: "2026-01-05T10:00:00.000Z",
    severity: "warn",
    activity: true,
  });

  it.each([
    [[], null],
    [[entry("recheck_failed", "recheck_failed.DISK_FULL")], "recheck_failed.DISK_FULL"],
    [[entry("recheck_failed", "recheck_failed.DISK_FULL"), entry("job_progress")], "recheck_failed.DISK_FULL"],
    [[entry("recheck_failed", "recheck_failed.DISK_FULL"), entry("recheck_started")], null],
    [[entry("recheck_started"), entry("recheck_failed", "recheck_failed.OSA_FAILED")], "recheck_failed.OSA_FAILED"],
    [[entry("recheck_failed", "recheck_failed.DISK_FULL"), entry("recheck_failed")], null],
  ])("activity %# → %s", (activity, expected) => {
    expect(recheckWarningKey(activity)).toBe(expected);
  });
});
