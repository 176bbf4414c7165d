import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { openPrivacySettings, requestAccessibility, revealDownloads, revealPath } from "../../shell/native";
import type { ReactElement } from "react";
import { FixButtons } from "../../widgets/browser";
import type { CollectJob, JobIssue, WorkerEvent } from "../../worker";
import { IncidentBlock } from "./IncidentBlock";
import { NeedsYou } from "./NeedsYou";
import { RunActivityList } from "./RunActivityList";
import { renderWithWorker } from "../../widgets/browser/testing";

vi.mock("../../shell/native", () => ({
  requestAccessibility: vi.fn(async () => true),
  openPrivacySettings: vi.fn(async () => {}),
  revealPath: vi.fn(async () => true),
  revealDownloads: vi.fn(async () => {}),
}));

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

function issue(fields: Partial<JobIssue>): JobIssue {
  const code = fields.error_code ?? "DISK_FULL";
  return {
    incident_id: "inc-1",
    error_code: code,
    message_key: `incident.${code}`,
    message_args: {},
    remedy_key: `remedy.${code}`,
    actions: ["recheck"],
    severity: "warn",
    since: "2026-01-05T10:00:00.000Z",
    retry_at: null,
    ...fields,
  };
}

function job(fields: Partial<JobIssue>): CollectJob {
  return { job_id: "job-1", state: "needs_user", mode: "new", issue: issue(fields) };
}

function activityEntry(seq: number, event_code: string, message_key: string | null = null): WorkerEvent {
  return {
    type: "event",
    seq,
    event_code,
    message_key,
    message_args: {},
    ts: "2026-01-05T10:00:00.000Z",
    severity: "warn",
    activity: true,
    job_id: "job-1",
  };
}

const buttonNames = () =>
  within(document.querySelector(".incident-actions") as HTMLElement)
    .queryAllByRole("button")
    .map((b) => b.textContent);

describe("incident block", () => {
  it("shows nothing for a job without an incident", () => {
    const view = renderWithWorker(<IncidentBlock job={{ job_id: "j", state: "needs_user", issue: null }} />);
    expect(view.container.innerHTML).toBe("");
  });

  it("is an alert labelled by its title, with the body filled from the incident's arguments", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "DISK_FULL", message_args: { free_gb: 1.2 } })} />);
    const block = screen.getByRole("alert", { name: "Disk almost full" });
    expect(block.className).toContain("warn");
    expect(within(block).getByText("The app stopped writing so no data gets damaged. 1.2 GB free.")).toBeTruthy();
    expect(within(block).getByText(/Each problem is reported once/)).toBeTruthy();
  });

  it("takes the critical tone for an error", () => {
    renderWithWorker(<IncidentBlock job={job({ severity: "error" })} />);
    expect(screen.getByRole("alert", { name: "Disk almost full" }).className).toContain("crit");
  });

  it("falls back to the generic incident for a key without text", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "BRAND_NEW", remedy_key: undefined })} />);
    expect(screen.getByRole("alert", { name: "Something needs your attention" })).toBeTruthy();
    expect(screen.getByText("Code BRAND_NEW. Saved data is safe.")).toBeTruthy();
  });

  it("shows the illustrated check for a network incident: heading, three pictured cards and the fourth step as a line", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "NETWORK_UNAVAILABLE", message_args: { retried: 3 } })} />);
    expect(screen.getByRole("heading", { name: "Check PokerCraft yourself in 30 seconds" })).toBeTruthy();
    const cards = document.querySelectorAll(".guide-card");
    expect(cards).toHaveLength(3);
    expect(screen.getByRole("button", { name: /the refresh button at the right of the address bar/ })).toBeTruthy();
    expect(within(cards[1] as HTMLElement).getByText(/In My Tournaments, pick a date/)).toBeTruthy();
    const lines = document.querySelectorAll(".guide-lines li");
    expect([...lines].map((li) => li.textContent)).toEqual([
      "4Come back here and click “Check again” — the app continues from where it stopped.",
    ]);
  });

  it("opens a picture in an overlay that any click closes", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "OSA_TIMEOUT" })} />);
    const card = screen.getByRole("button", { name: "My Tournaments: a tournament opened, with its list of hands" });
    fireEvent.click(card);
    const dialog = screen.getByRole("dialog", { name: "My Tournaments: a tournament opened, with its list of hands" });
    expect(within(dialog).getByRole("img").getAttribute("src")).toContain("open-tournament");
    expect(document.activeElement).toBe(within(dialog).getByRole("button", { name: "close" }));
    fireEvent.click(within(dialog).getByRole("img"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(card);

    fireEvent.click(card);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows no guide when the worker's remedy key names no steps, even for a code of the illustrated check", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "HTTP_429" })} />);
    expect(document.querySelector(".guide")).toBeNull();
  });

  it("shows the incident's own steps with its arguments for other codes", () => {
    renderWithWorker(<IncidentBlock job={job({ error_code: "AUTH_REQUIRED", message_args: { imported: 5 } })} />);
    expect(screen.queryByRole("heading", { name: /Check PokerCraft yourself/ })).toBeNull();
    expect(document.querySelectorAll(".guide-card")).toHaveLength(0);
    expect(screen.getByText(/click PokerCraft to open the page again in Safari/)).toBeTruthy();
  });

  it("in hold mode shows the next try, no guide, “Try now” and the hold footer", () => {
    renderWithWorker(
      <IncidentBlock job={job({ error_code: "NETWORK_UNAVAILABLE", retry_at: "2026-01-05T10:15:00.000Z" })} />,
    );
    expect(screen.getByText(/^Next try: /).textContent).toMatch(/10:15/);
    expect(document.querySelector(".guide")).toBeNull();
    expect(buttonNames()).toEqual(["Try now"]);
    expect(screen.getByText(/Keep the app open and the computer awake/)).toBeTruthy();
  });

  it.each([
    [["resume", "export_diagnostics"], ["Check again"]],
    [["retry"], ["Retry"]],
    [
      ["open_browser", "recheck"],
      ["I've opened PokerCraft — check", "Check again"],
    ],
  ])("actions %j give the buttons %j, the first primary", (actions, names) => {
    renderWithWorker(<IncidentBlock job={job({ actions })} />);
    expect(buttonNames()).toEqual(names);
    const first = within(document.querySelector(".incident-actions") as HTMLElement).getAllByRole("button")[0];
    expect(first.className).toContain("primary");
  });

  it("places what the needs-you view adds after the incident's buttons", () => {
    renderWithWorker(<IncidentBlock job={job({})} trailing={<button type="button">Pause</button>} />);
    expect(buttonNames()).toEqual(["Check again", "Pause"]);
  });

  it("shows an unknown action disabled, with the later-milestone tooltip, doing nothing", async () => {
    const view = renderWithWorker(<IncidentBlock job={job({ actions: ["teleport", "recheck"] })} />);
    const unknown = screen.getByRole("button", { name: "Unrecognised message (action.teleport) · code —" });
    expect(unknown.getAttribute("aria-disabled")).toBe("true");
    expect(unknown.getAttribute("title")).toBe("Available in a later milestone");
    fireEvent.click(unknown);
    await act(async () => {});
    expect(view.methods()).toEqual([]);
  });

  it("runs each action", async () => {
    const view = renderWithWorker(
      <IncidentBlock
        job={job({
          actions: [
            "open_browser",
            "retry",
            "show_data_folder",
            "open_privacy_automation",
            "request_accessibility",
            "show_downloads",
          ],
        })}
      />,
    );
    for (const name of [
      "I've opened PokerCraft — check",
      "Retry",
      "Show data folder",
      "Open Automation settings",
      "Allow key presses",
      "Show Downloads folder",
    ]) {
      fireEvent.click(screen.getByRole("button", { name }));
    }
    await act(async () => {});
    expect(view.methods()).toEqual(["browser.open_login", "collect.recheck"]);
    expect(revealPath).toHaveBeenCalledWith("/data/root");
    expect(openPrivacySettings).toHaveBeenCalledWith("automation");
    expect(requestAccessibility).toHaveBeenCalledTimes(1);
    expect(revealDownloads).toHaveBeenCalledTimes(1);
  });

  it("holds a worker action's button until the worker has answered", async () => {
    let answer!: () => void;
    renderWithWorker(<IncidentBlock job={job({})} />, {}, () => new Promise((done) => (answer = () => done(null))));
    const button = screen.getByRole("button", { name: "Check again" }) as HTMLButtonElement;
    fireEvent.click(button);
    expect(button.disabled).toBe(true);
    await act(async () => answer());
    expect(button.disabled).toBe(false);
  });

  it("warns of a failed re-check until a newer re-check starts", () => {
    const failed = [
      activityEntry(1, "recheck_started"),
      activityEntry(2, "recheck_failed", "recheck_failed.DISK_FULL"),
    ];
    const view = renderWithWorker(<IncidentBlock job={job({})} />, { activity: failed });
    expect(screen.getByText("Still less than 2 GB free.")).toBeTruthy();
    view.update({ activity: [...failed, activityEntry(3, "job_progress")] });
    expect(screen.getByText("Still less than 2 GB free.")).toBeTruthy();
    view.update({ activity: [...failed, activityEntry(3, "recheck_started")] });
    expect(screen.queryByText("Still less than 2 GB free.")).toBeNull();
  });
});

describe("the folder buttons of the collect screens", () => {
  const incident = job({ actions: ["show_data_folder", "show_downloads"] });
  const extensionDir = {
    chrome: { active: "chrome", connected: false, outdated: true, available: true, dir: "/ext/connector" },
  };
  // Each button with the shell call it makes: only that one fails, so no
  // failure is left queued for a later test.
  it.each<[string, ReactElement, string, (...args: never[]) => Promise<unknown>, object?]>([
    ["the header of the needs-you view", <NeedsYou job={incident} />, "View downloaded files", revealPath],
    ["the activity list", <RunActivityList activity={[]} dataRoot="/data/root" />, "View downloaded files", revealPath],
    ["the incident's data folder", <IncidentBlock job={incident} />, "Show data folder", revealPath],
    ["the incident's Downloads folder", <IncidentBlock job={incident} />, "Show Downloads folder", revealDownloads],
    [
      "the extension's fix",
      <FixButtons code="EXTENSION_OUTDATED" />,
      "Open extension folder",
      revealPath,
      extensionDir,
    ],
  ])(
    "%s says the folder could not be opened when no file manager answers",
    async (_, ui, name, reveal, fields = {}) => {
      vi.mocked(reveal).mockRejectedValueOnce(new Error("org.freedesktop.FileManager1 is not available"));
      const view = renderWithWorker(ui, fields);
      fireEvent.click(screen.getAllByRole("button", { name })[0]);
      await act(async () => {});
      expect(view.reportError).toHaveBeenCalledTimes(1);
      expect(view.reportError.mock.calls[0][0]).toMatchObject({
        error_code: "REVEAL_FAILED",
        message_key: "error.reveal_failed",
      });
    },
  );
});
