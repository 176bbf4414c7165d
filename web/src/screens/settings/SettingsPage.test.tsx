import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toast } from "../../widgets";
import { I18nProvider } from "../../i18n";
import { WorkerError, WorkerProvider, type JsonObject, type SettingsRecord, type WorkerSnapshot } from "../../worker";
import { FakeWorker, settingsFixture, snapshot } from "../../worker/testing/fakeWorker";
import { revealPath } from "../../shell/native";
import { SettingsPage } from "./SettingsPage";

vi.mock("../../shell/native", () => ({ revealPath: vi.fn(async () => true) }));

/** A worker whose `settings.set` answers the merged record, or fails while `failSaves` is set. */
class SettingsWorker extends FakeWorker {
  failSaves = false;

  override async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    if (method !== "settings.set") return super.request<T>(method, params);
    this.requests.push({ method, params });
    if (this.failSaves) {
      throw new WorkerError({ error_code: "SETTINGS_WRITE", message_key: "error.timeout", message_args: {} });
    }
    const merged = { ...this.snap.settings, ...(params.patch as Partial<SettingsRecord>) } as SettingsRecord;
    this.snap = { ...this.snap, settings: merged };
    return merged as T;
  }

  saves(): JsonObject[] {
    return this.requests.filter((r) => r.method === "settings.set").map((r) => r.params);
  }
}

function renderPage(snap: WorkerSnapshot = snapshot()) {
  const worker = new SettingsWorker(snap);
  render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale="en" timeZone="UTC">
        <SettingsPage />
        <Toast />
      </I18nProvider>
    </WorkerProvider>,
  );
  return worker;
}

const select = (name: string) => screen.getByRole<HTMLSelectElement>("combobox", { name });

beforeEach(() => {
  // A short zone list keeps the page small; tests that need another list replace it.
  vi.spyOn(Intl, "supportedValuesOf").mockReturnValue(["Asia/Ho_Chi_Minh", "Europe/Paris"]);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("SettingsPage", () => {
  it("shows nothing before the first snapshot", async () => {
    const worker = new SettingsWorker();
    worker.holdSnapshots = true;
    const { container } = render(
      <WorkerProvider transport={worker}>
        <SettingsPage />
      </WorkerProvider>,
    );
    await waitFor(() => expect(worker.requests.some((r) => r.method === "app.snapshot")).toBe(true));
    expect(container.innerHTML).toBe("");
  });

  it.each([
    ["Language", "vi", { language: "vi" }],
    ["Appearance", "dark", { theme: "dark" }],
    ["Display time zone", "Asia/Ho_Chi_Minh", { timezone: "Asia/Ho_Chi_Minh" }],
    ["Collection browser", "chrome", { browser: "chrome" }],
    ["When closing the window", "menu_bar", { close_action: "menu_bar" }],
    ["Hands included in analysis", "identified_only", { analysis_policy: "identified_only" }],
  ])("the %s choice sends only its own field", async (name, value, patch) => {
    const worker = renderPage();
    await screen.findByRole("heading", { name: "Settings" });
    fireEvent.change(select(name), { target: { value } });
    // The choice shows at once, before the worker answers.
    expect(select(name).value).toBe(value);
    await waitFor(() => expect(worker.saves()).toEqual([{ patch }]));
  });

  it("the notification switch sends only notify, the opposite of what it shows", async () => {
    const worker = renderPage(snapshot({ settings: settingsFixture({ notify: undefined }) }));
    const toggle = await screen.findByRole("switch", { name: "Notify me when something needs attention" });
    // Absent counts as off.
    expect(toggle.getAttribute("aria-checked")).toBe("false");
    fireEvent.click(toggle);
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    await waitFor(() => expect(worker.saves()).toEqual([{ patch: { notify: true } }]));
    fireEvent.click(toggle);
    await waitFor(() => expect(worker.saves()).toEqual([{ patch: { notify: true } }, { patch: { notify: false } }]));
  });

  it("a failed save shows the toast and keeps the chosen value until the worker's record comes back", async () => {
    const worker = renderPage();
    await screen.findByRole("heading", { name: "Settings" });
    worker.failSaves = true;
    fireEvent.change(select("Appearance"), { target: { value: "dark" } });
    expect((await screen.findByRole("alert")).textContent).toBe("The collector did not answer in time.");
    expect(select("Appearance").value).toBe("dark");
    // The worker's own record, with the next event, puts the stored value back.
    act(() => worker.event({ settings: settingsFixture({ theme: "system" }) }));
    await waitFor(() => expect(select("Appearance").value).toBe("system"));
  });

  it("names the language the system would give on the system entry", async () => {
    vi.spyOn(navigator, "languages", "get").mockReturnValue(["vi-VN", "en"]);
    renderPage();
    await screen.findByRole("heading", { name: "Settings" });
    const options = [...select("Language").options].map((o) => [o.value, o.text]);
    expect(options).toEqual([
      ["system", "System (Tiếng Việt)"],
      ["vi", "Tiếng Việt"],
      ["en", "English"],
    ]);
  });

  it("offers system, UTC and Ho Chi Minh City when the platform lists no zones", async () => {
    vi.spyOn(Intl, "supportedValuesOf").mockImplementation(() => {
      throw new RangeError("unsupported");
    });
    renderPage(snapshot({ settings: settingsFixture({ timezone: "system" }) }));
    await screen.findByRole("heading", { name: "Settings" });
    const options = [...select("Display time zone").options].map((o) => o.value);
    expect(options).toEqual(["system", "UTC", "Asia/Ho_Chi_Minh"]);
    expect(select("Display time zone").options[0]!.text).toMatch(/^System \(.+\)$/);
  });

  it.each([
    ["a running job", { job: { job_id: "j", state: "download" } as never }, true],
    ["a paused job", { job: { job_id: "j", state: "paused" } as never }, false],
    ["Chrome not available", { chrome: { active: "safari", available: false } as never }, true],
    ["no job", {}, false],
  ])("with %s the collection browser is locked: %s", async (_, fields, locked) => {
    renderPage(snapshot(fields));
    await screen.findByRole("heading", { name: "Settings" });
    expect(select("Collection browser").disabled).toBe(locked);
  });

  it("describes the browser in use and names the default browser on the automatic entry", async () => {
    renderPage(
      snapshot({
        browser: { status: "closed", since: null },
        chrome: {
          active: "chrome",
          connected: true,
          outdated: false,
          available: true,
          default_browser: "chrome",
          dir: null,
        },
      }),
    );
    await screen.findByRole("heading", { name: "Settings" });
    expect(screen.getByText(/through your own Chrome/)).toBeTruthy();
    expect(select("Collection browser").options[0]!.text).toBe("Automatic (Chrome + Feltcompass Connector)");
  });

  it("on Windows the browser row has no control and the folder link names Explorer", async () => {
    renderPage(snapshot({ platform: "win32" }));
    await screen.findByRole("heading", { name: "Settings" });
    expect(screen.queryByRole("combobox", { name: "Collection browser" })).toBeNull();
    expect(screen.getByText(/On Windows the app collects/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Show in Explorer" })).toBeTruthy();
  });

  it("says the data folder could not be opened when the file manager fails", async () => {
    vi.mocked(revealPath).mockRejectedValueOnce(new Error("org.freedesktop.FileManager1 is not available"));
    renderPage(snapshot({ data_root: "/home/u/Feltcompass" }));
    fireEvent.click(await screen.findByRole("button", { name: "Show in the file manager" }));
    expect(vi.mocked(revealPath)).toHaveBeenCalledWith("/home/u/Feltcompass");
    expect((await screen.findByRole("alert")).textContent).toContain("The folder could not be opened.");
    expect(screen.queryByText("Could not reach the collector.")).toBeNull();
  });

  it("shows the data root, the unavailable actions and the version with its release date", async () => {
    renderPage(snapshot({ data_root: "/home/u/Feltcompass" }));
    await screen.findByRole("heading", { name: "Settings" });
    expect(screen.getByText("/home/u/Feltcompass")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Show in the file manager" }).hasAttribute("disabled")).toBe(false);
    for (const name of ["Log out", "Export…"]) {
      const button = screen.getByRole("button", { name });
      expect(button.hasAttribute("disabled")).toBe(true);
      expect(button.getAttribute("title")).toBe("Available in a later milestone");
    }
    const help = screen.getByRole("region", { name: "Help" });
    expect(within(help).getByText(`${__APP_BUILD_NUMBER__} (preview) · released 10/28`)).toBeTruthy();
  });
});
