import { describe, expect, it } from "vitest";
import { FINISHED_JOB_STATES, STAGE_ORDER } from "./constants";
import { collectView, jobIsRunning } from "./job";

const RUNNING_STATES = [
  "preflight",
  "awaiting_login",
  "ready",
  "discovering",
  "downloading",
  "validating",
  "verifying_mapping",
  "importing",
  "auditing",
  "building_analysis",
  "retry_wait",
  "pausing",
  "stopping",
];

describe("job vocabulary", () => {
  it("lists the finished states and the stages in order", () => {
    expect(FINISHED_JOB_STATES).toEqual(["completed", "completed_with_issues", "cancelled", "failed"]);
    expect(STAGE_ORDER).toEqual(["discover", "download", "validate", "verify_map", "import", "audit", "analysis"]);
  });

  const cases: Array<[string, boolean, string]> = [
    ...RUNNING_STATES.map((state): [string, boolean, string] => [state, true, "running"]),
    ["some_new_state", true, "running"],
    ["idle", false, "setup"],
    ["paused", false, "paused"],
    ["interrupted", false, "interrupted"],
    ["needs_user", false, "needs_user"],
    ...FINISHED_JOB_STATES.map((state): [string, boolean, string] => [state, false, "result"]),
  ];

  it.each(cases)("a %s job: running %s, view %s", (state, running, view) => {
    const job = { job_id: "j", state };
    expect(jobIsRunning(job)).toBe(running);
    expect(collectView({ job })).toBe(view);
  });

  it("no job is not running and leads to the setup", () => {
    expect(jobIsRunning(null)).toBe(false);
    expect(collectView({ job: null })).toBe("setup");
  });
});
