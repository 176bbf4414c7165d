import { cleanup, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AccountRecord, BrowserState, CollectJob } from "../../worker";
import { CollectBrowserPanels } from "./CollectBrowserPanels";
import { renderWithWorker } from "../../widgets/browser/testing";

vi.mock("../../shell/native", () => ({
  requestAccessibility: vi.fn(async () => true),
  openPrivacySettings: vi.fn(async () => {}),
  revealPath: vi.fn(async () => true),
  revealDownloads: vi.fn(async () => {}),
}));

afterEach(cleanup);

const account: AccountRecord = { account_id: "a1", nickname: "LotusPond", brand: "NATURAL8", active: true };
const browser = (status: string): BrowserState => ({ status, since: null, kind: "safari", nickname: "LotusPond" });
const needsUser: CollectJob = {
  job_id: "job-1",
  state: "needs_user",
  issue: {
    incident_id: "i",
    error_code: "DISK_FULL",
    message_key: "incident.DISK_FULL",
    message_args: {},
    remedy_key: "remedy.DISK_FULL",
    actions: ["retry"],
    severity: "error",
  },
};

describe("collect screen panels", () => {
  it.each([
    ["closed", null, null, ["checklist"]],
    ["waiting_login", null, null, ["checklist"]],
    ["connected", null, null, ["checklist"]],
    ["connected", account, null, []],
    ["identifying", null, null, ["identity"]],
    ["identity_failed", null, null, ["identity", "checklist"]],
    ["closed", null, needsUser, ["incident"]],
    ["closed", null, { job_id: "j", state: "downloading" }, []],
  ] as const)("browser %s, account %j, job %j → %j", (status, acct, job, expected) => {
    renderWithWorker(<CollectBrowserPanels />, { browser: browser(status), account: acct, job });
    const shown = [];
    if (document.querySelector(".identity-panel")) shown.push("identity");
    if (screen.queryByRole("heading", { name: "Prepare Safari" })) shown.push("checklist");
    if (document.querySelector(".incident")) shown.push("incident");
    expect(shown).toEqual(expected);
  });
});
