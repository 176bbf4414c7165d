import { describe, expect, it } from "vitest";
import { buildNumberFromVersion } from "./version";
import settings from "../../../config/feltcompass.json";

describe("buildNumberFromVersion", () => {
  it.each([
    ["2026.1028.3", "20261028003"],
    ["2026.101.1", "20260101001"],
    ["2026.0101.12", "20260101012"],
    ["2027.1231.999", "20271231999"],
    ["2026.1028.0", "20261028000"],
  ])("%s -> %s", (version, build) => {
    expect(buildNumberFromVersion(version)).toBe(build);
    expect(buildNumberFromVersion(version)).toHaveLength(11);
  });

  it.each([
    "",
    "2026.1028",
    "2026.1028.3.1",
    "26.1028.3",
    "2026.10280.3",
    "2026.1028.1000",
    "2026.1028.x",
    " 2026.1028.3",
    "2026.1028.-3",
  ])("rejects %j", (version) => {
    expect(() => buildNumberFromVersion(version)).toThrow(/invalid version/);
  });
});

describe("build-time constants", () => {
  it("carry the packaged version and its build number", () => {
    expect(__APP_VERSION__).toBe(settings.identity.version);
    expect(__APP_BUILD_NUMBER__).toBe(buildNumberFromVersion(__APP_VERSION__));
  });
});
