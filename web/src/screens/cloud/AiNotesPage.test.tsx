import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { NotesStatus, NotesStatusRow } from "../../analysis";
import { cloudFailure, settle } from "../../cloud/testing/fakeCloud";
import { cloudHarness } from "../../widgets/cloud/testing";
import { AiNotesPage } from "./AiNotesPage";

afterEach(cleanup);

const dueRow = (i: number): NotesStatusRow => ({
  player_id: i + 1,
  nickname: `Opp${String(i).padStart(2, "0")}`,
  brand: "GG",
  hands: 100 + i,
  note_hands: null,
  written_at: null,
  reason: "new",
});

function notesStatus(fields: Partial<NotesStatus> = {}): NotesStatus {
  const due = Array.from({ length: 60 }, (_, i) => dueRow(i));
  return {
    analysis: true,
    with_note: 12,
    due_new: 40,
    due_tell: 5,
    min_hands: 50,
    due_refresh: 3,
    growth: 0.25,
    last_batch: null,
    due,
    noted: [
      {
        ...dueRow(90),
        nickname: "Fishy",
        reason: "noted",
        label: "fish",
        note_hands: 50,
        hands: 80,
        written_at: "2026-11-02 09:00",
      },
      {
        ...dueRow(91),
        nickname: "Plain",
        reason: "noted",
        label: null,
        note_hands: 100,
        hands: 101,
        written_at: "2026-10-01 09:00",
      },
    ],
    ...fields,
  };
}

type Harness = ReturnType<typeof cloudHarness>;

/** The page over a signed-in service whose worker prepares one request per chunk. */
function page(status: NotesStatus | null = notesStatus(), before: (harness: Harness) => void = () => {}) {
  const harness = cloudHarness({ engines: true });
  harness.shell.handlers["cloud_notes_requests"] = () => ({ requests: [] });
  harness.answers["notes.status"] = status;
  harness.shell.handlers["cloud_status"] = () => ({ signed_in: true });
  let n = 0;
  harness.worker.handlers["notes.request_prepare"] = (args) => {
    n += 1;
    return { request_id: `r${n}`, path: `/out/r${n}.json.gz`, details: args.opponents };
  };
  before(harness);
  render(harness.view(<AiNotesPage />));
  return harness;
}

const button = (name: string | RegExp) => screen.getByRole<HTMLButtonElement>("button", { name });

describe("AiNotesPage", () => {
  it("shows the loading state, then the no-analysis state", async () => {
    page(null);
    expect(screen.getByRole("status").textContent).toContain("Loading");
    cleanup();
    page(notesStatus({ analysis: false }));
    await screen.findByText("No analysis yet");
  });

  it("outside the desktop app says that AI notes need it", async () => {
    const harness = cloudHarness({ inShell: false });
    harness.answers["notes.status"] = notesStatus();
    render(harness.view(<AiNotesPage />));
    expect((await screen.findAllByText("AI notes need the desktop app.")).length).toBeGreaterThan(0);
    expect(harness.shell.calls).toEqual([]);
  });

  it("shows the figures of the notes status", async () => {
    page();
    await screen.findByText("≥ 50 hands, + 5 early tells");
    expect(screen.getByText("hands grew ≥ 25% since the note")).toBeTruthy();
    expect(screen.getByText("No batch yet")).toBeTruthy();
    expect(screen.getByText("45")).toBeTruthy(); // 40 new + 5 early tells
  });

  it("selects across pages, sends 60 opponents as three requests and clears the selection", async () => {
    const harness = page();
    await screen.findByText("Opp00");
    expect(button("Request AI notes").disabled).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Opp00" }));
    expect(button("Request AI notes (1)").disabled).toBe(false);
    fireEvent.click(button("Next page"));
    expect(screen.getByText("51–60 of 60")).toBeTruthy();
    fireEvent.click(button("Select this page"));
    expect(button("Request AI notes (11)")).toBeTruthy();
    fireEvent.click(button("Select all 60"));
    fireEvent.click(button("Request AI notes (60)"));
    await screen.findByText("Sent 3 requests. The notes arrive here as they are written.");
    expect(harness.worker.named("notes.request_prepare").map((c) => (c.args.opponents as unknown[]).length)).toEqual([
      20, 20, 20,
    ]);
    expect(harness.shell.count("cloud_notes_request")).toBe(3);
    expect(button("Request AI notes").disabled).toBe(true);
    expect(screen.queryByRole("button", { name: "Clear the selection" })).toBeNull();
  });

  it("a failed send shows its code as an alert, closable", async () => {
    const harness = page();
    harness.shell.handlers["cloud_notes_request"] = () => {
      throw cloudFailure("OFFLINE");
    };
    await screen.findByText("Opp00");
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Opp03" }));
    fireEvent.click(button("Request AI notes (1)"));
    expect((await screen.findByRole("alert")).textContent).toContain("Could not send the request (OFFLINE).");
    expect(harness.worker.named("notes.request_discard").map((c) => c.args.request_id)).toEqual(["r1"]);
    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("when not signed in, asks to sign in first and then sends the same opponents", async () => {
    const harness = page();
    let signedIn = false;
    harness.shell.handlers["cloud_status"] = () => ({ signed_in: signedIn });
    harness.shell.handlers["cloud_sign_in"] = () => {
      signedIn = true;
      return null;
    };
    await screen.findByText("Opp00");
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Opp07" }));
    fireEvent.click(button("Request AI notes (1)"));
    const dialog = await screen.findByRole("alertdialog", { name: "Sign in to Feltcompass" });
    expect(harness.worker.count("notes.request_prepare")).toBe(0);
    fireEvent.click(within(dialog).getByRole("button", { name: "Sign in" }));
    await screen.findByText("Sent. The notes arrive here when they are written.");
    expect(harness.worker.named("notes.request_prepare")[0].args.opponents).toEqual([
      { nickname: "Opp07", brand: "GG" },
    ]);
  });

  it("sorts by hands and back to the list order", async () => {
    page();
    await screen.findByText("Opp00");
    const firstName = () => screen.getAllByRole("row")[1].textContent;
    const sort = button(/^Hands/);
    fireEvent.click(sort);
    expect(firstName()).toContain("Opp59");
    expect(sort.closest("th")?.getAttribute("aria-sort")).toBe("descending");
    fireEvent.click(sort);
    expect(firstName()).toContain("Opp00");
    fireEvent.click(sort);
    expect(sort.closest("th")?.getAttribute("aria-sort")).toBeNull();
  });

  it("filters the noted opponents by label and growth, with a fresh table per mode", async () => {
    page();
    await screen.findByText("Opp00");
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Opp00" }));
    fireEvent.click(button("Noted (2)"));
    expect(button("Request AI notes").disabled).toBe(true);
    expect(screen.getByText("Matching: 2")).toBeTruthy();
    expect(within(screen.getByRole("table")).getByText("FISH")).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Hands grown" }), { target: { value: "0.2" } });
    expect(screen.getByText("Matching: 1")).toBeTruthy();
    expect(screen.queryByText("Plain")).toBeNull();
    fireEvent.change(screen.getByRole("combobox", { name: "Label" }), { target: { value: "none" } });
    expect(screen.getByText("No noted opponent matches these filters.")).toBeTruthy();
  });
});

describe("AiRequestsCard on the page", () => {
  const requests = Array.from({ length: 25 }, (_, i) => ({
    request_id: `q${i}`,
    status: i === 0 ? "queued" : "in_progress",
    opponents: [{ nickname: `N${i}`, status: i === 0 ? "queued" : "done" }],
    created_at: "2026-12-01T10:00:00Z",
    updated_at: `2026-12-01T10:${String(i).padStart(2, "0")}:00Z`,
  }));

  it("lists the first 20 requests, the rest counted, and cancels a queued one", async () => {
    const harness = page(notesStatus(), (h) => {
      h.shell.handlers["cloud_notes_requests"] = () => ({ requests });
    });
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(21));
    expect(screen.getByText("… and 5 older requests")).toBeTruthy();
    expect(screen.getByText("24/25")).toBeTruthy();
    expect(screen.getAllByText("1/1 written")).toHaveLength(19);
    fireEvent.click(button("Cancel the request"));
    await waitFor(() =>
      expect(harness.shell.named("cloud_notes_cancel")[0]?.args).toEqual({ installationId: "inst-1", requestId: "q0" }),
    );
    await act(settle);
  });

  it("skips requests of a shape it cannot read, lists the rest and shows a status it has no text for as given", async () => {
    const harness = page(notesStatus(), (h) => {
      h.shell.handlers["cloud_notes_requests"] = () => ({
        requests: [
          { request_id: "bad1", status: "queued", opponents: "N9" },
          { request_id: "bad2", status: "in_progress", opponents: [null] },
          "not a request",
          { request_id: "odd", status: "expired", opponents: [{ nickname: "Odd", status: "done" }], reason: {} },
          ...requests.slice(0, 2),
        ],
      });
    });
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(3));
    expect(screen.getByText("N1")).toBeTruthy();
    const chip = screen.getByText("expired");
    expect(chip.className).toBe("pill neutral");
    expect(screen.getByRole("button", { name: "Refresh" })).toBeTruthy();
    // The skipped records are reported, each with what was wrong.
    await waitFor(() => expect(harness.worker.count("telemetry.report")).toBe(1));
    const report = harness.worker.named("telemetry.report")[0].args;
    expect(report.code).toBe("CLOUD_BAD_DATA");
    expect(report.detail).toMatch(/#0: opponents is not a list\n#1: .*\n#2: not an object/);
  });

  it("brings in the other requests when one cannot be downloaded, and shows the worker's list after", async () => {
    const done = (id: string) => ({
      request_id: id,
      status: "done",
      opponents: [{ nickname: `N-${id}`, status: "done" }],
      created_at: "2026-12-01T10:00:00Z",
    });
    const imported = new Set<string>();
    const harness = page(notesStatus(), (h) => {
      h.shell.handlers["cloud_notes_requests"] = () => ({ requests: [done("bad-id"), done("good"), done("empty")] });
      h.shell.handlers["cloud_notes_download"] = (args) => {
        if (args.requestId === "bad-id") throw cloudFailure("BAD_REQUEST_ID");
        return { path: args.dest };
      };
      h.worker.handlers["notes.request_import"] = (args) => {
        imported.add(String(args.request_id));
        return { imported: 0, queued: 0 };
      };
      h.worker.handlers["notes.requests"] = () => ({
        requests: [...imported].map((id) => ({ request_id: id, status: "imported", imported_at: "2026-12-01" })),
        in_dir: "/in",
      });
    });
    await waitFor(() => expect(screen.getAllByText("Added to your notes")).toHaveLength(2));
    expect(screen.getByText("Could not be added: BAD_REQUEST_ID")).toBeTruthy();
    expect(harness.worker.named("notes.request_import").map((c) => c.args.request_id)).toEqual(["good", "empty"]);
  });

  it.each([
    ["SIGNED_OUT", "Sign in to Feltcompass to see your requests."],
    ["OFFLINE", "Requests could not be read (OFFLINE)."],
  ])("a poll failing with %s shows %s", async (code, text) => {
    page(notesStatus(), (h) => {
      h.shell.handlers["cloud_notes_requests"] = () => {
        throw cloudFailure(code);
      };
    });
    const card = within(
      (await screen.findByRole("heading", { name: "AI-note requests" })).closest("section") as HTMLElement,
    );
    await card.findByText(text);
  });
});
