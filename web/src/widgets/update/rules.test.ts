import { describe, expect, it } from "vitest";
import { appBuildNumber, readBuildNumber } from "../../lib/buildNumber";
import type { CollectJob } from "../../worker";
import { updateBusy } from "./busy";
import { progressPercent } from "./progress";
import { buildDate, normalizeVersion, targetBuildNumber } from "./version";

describe("normalizeVersion and the update record's build number", () => {
  it.each([
    ["2026.1028.3", "20261028003", "20261028003"],
    ["  2026.1028.3\n", "20261028003", "20261028003"],
    ["2026.101.1", "20260101001", "20260101001"],
    ["2026.5.12", "20260005012", "20260005012"],
    ["2027.1231.999", "20271231999", "20271231999"],
    ["2026.10280.3", "2026.10280.3", "dev"],
    ["v2026.1028.3", "v2026.1028.3", "dev"],
    ["2026.1028.1000", "2026.1028.1000", "dev"],
    ["2026.1028", "2026.1028", "dev"],
    ["", "", "dev"],
  ])("%j → %j, recorded as %j", (version, normalized, recorded) => {
    expect(normalizeVersion(version)).toBe(normalized);
    expect(targetBuildNumber(version)).toBe(recorded);
  });
});

describe("readBuildNumber", () => {
  it.each([
    ["20261028003\n", "20261028003"],
    [" 20261028003 ", "20261028003"],
    ["2026102800", "dev"],
    ["202610280031", "dev"],
    ["2026102800x", "dev"],
    ["", "dev"],
  ])("%j → %j", (text, build) => {
    expect(readBuildNumber(text)).toBe(build);
  });

  it("reads this page's build number from the build", () => {
    expect(appBuildNumber).toBe(__APP_BUILD_NUMBER__);
  });
});

describe("buildDate", () => {
  it.each([
    ["20261028003", "2026-10-28"],
    ["20240229001", "2024-02-29"],
    ["20250229001", null],
    ["20261328003", null],
    ["20261000003", null],
    ["2026102800", null],
    ["dev", null],
  ])("%j → %j", (build, date) => {
    expect(buildDate(build)).toBe(date);
  });
});

describe("progressPercent", () => {
  it.each([
    [0, 1000, 0],
    [333, 1000, 33],
    [335, 1000, 34],
    [1000, 1000, 100],
    [1200, 1000, 100],
    [10, null, null],
    [10, 0, null],
  ])("%i of %j → %j", (received, total, pct) => {
    expect(progressPercent(received, total)).toBe(pct);
  });
});

describe("updateBusy", () => {
  const job = (state: string) => ({ state }) as CollectJob;
  it.each([
    [null, null, false],
    [job("downloading"), null, true],
    [job("importing"), null, true],
    [job("paused"), null, false],
    [job("interrupted"), null, false],
    [job("needs_user"), null, false],
    [job("idle"), null, false],
    [null, "building", true],
    [null, "verified", false],
    [job("paused"), "building", true],
  ])("job %j, analysis %j → %s", (current, status, busy) => {
    expect(updateBusy({ job: current, analysis: status === null ? null : { status } })).toBe(busy);
  });

  it("counts an analysis build the worker announced before any snapshot says building", () => {
    const verified = { status: "verified" } as const;
    expect(updateBusy({ job: null, analysis: verified, analysisBuilding: "2026-10-28T10:00:00Z" })).toBe(true);
    expect(updateBusy({ job: null, analysis: verified, analysisBuilding: null })).toBe(false);
  });
});
