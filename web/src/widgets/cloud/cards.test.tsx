import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Profiler } from "react";
import { cloudFailure, settle } from "../../cloud/testing/fakeCloud";
import { WorkerError } from "../../worker";
import { AccountCard } from "./AccountCard";
import { PROGRESS_PACE_MS } from "./backup";
import { BackupCard } from "./BackupCard";
import { ConfirmDialog } from "./ConfirmDialog";
import { AiNoteButton } from "./useAiNotesRequest";
import { cloudHarness, workerEvent } from "./testing";

afterEach(cleanup);

const GIB = 1024 ** 3;

describe("ConfirmDialog", () => {
  function open(typeToConfirm?: { word: string; label: string }) {
    const log: string[] = [];
    const props = {
      title: "Delete?",
      body: "Gone for good.",
      confirmLabel: "Delete",
      cancelLabel: "Cancel",
      typeToConfirm,
      onConfirm: () => log.push("confirm"),
      onCancel: () => log.push("cancel"),
    };
    render(<ConfirmDialog {...props} />);
    return { log, dialog: screen.getByRole("alertdialog", { name: "Delete?" }) };
  }

  it("cancels on the backdrop and on Escape, not on a click inside, and focuses cancel", () => {
    const { log, dialog } = open();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(dialog);
    expect(log).toEqual([]);
    fireEvent.click(dialog.parentElement as HTMLElement);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(log).toEqual(["cancel", "cancel"]);
  });

  it.each([
    ["DELETE", true],
    ["  DELETE ", true],
    ["delete", false],
    ["DELETE!", false],
    ["", false],
  ])("with %j typed the confirm button is enabled: %s", (typed, enabled) => {
    const { log } = open({ word: "DELETE", label: "Type DELETE to confirm" });
    const field = screen.getByRole("textbox", { name: "Type DELETE to confirm" });
    expect(document.activeElement).toBe(field);
    expect(field.getAttribute("autocomplete")).toBe("off");
    fireEvent.change(field, { target: { value: typed } });
    expect((screen.getByRole("button", { name: "Delete" }) as HTMLButtonElement).disabled).toBe(!enabled);
    fireEvent.keyDown(field, { key: "Enter" });
    expect(log).toEqual(enabled ? ["confirm"] : []);
  });
});

describe("AccountCard", () => {
  function signedOut() {
    const harness = cloudHarness({ engines: true });
    let signedIn = false;
    harness.shell.handlers["cloud_status"] = () =>
      signedIn ? { signed_in: true, email: "me@example.com", keychain_ok: true } : { signed_in: false };
    harness.shell.handlers["cloud_sign_in"] = () => {
      signedIn = true;
      return null;
    };
    harness.shell.handlers["cloud_sign_out"] = () => {
      signedIn = false;
      return null;
    };
    return harness;
  }

  it("signs in through the browser, then shows the account and refreshes it", async () => {
    const harness = signedOut();
    render(harness.view(<AccountCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Sign in with Google" }));
    await screen.findByText("Signed in as me@example.com");
    expect(harness.shell.named("cloud_sign_in")[0].args).toEqual({ installationId: "inst-1" });
    // The engine's account refresh ran again after the sign-in.
    await waitFor(() => expect(harness.shell.count("cloud_me")).toBeGreaterThanOrEqual(2));
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await screen.findByRole("button", { name: "Sign in with Google" });
    expect(harness.shell.count("cloud_sign_out")).toBe(1);
  });

  it.each([
    ["OFFLINE", "You seem to be offline. Connect to the internet to sign in."],
    ["STATE_MISMATCH", "Sign-in failed (STATE_MISMATCH). Please try again."],
    ["CANCELLED", null],
  ])("a sign-in failing with %s shows %j", async (code, text) => {
    const harness = signedOut();
    harness.shell.handlers["cloud_sign_in"] = () => {
      throw cloudFailure(code);
    };
    render(harness.view(<AccountCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Sign in with Google" }));
    await screen.findByRole("button", { name: "Sign in with Google" });
    await act(settle);
    if (text === null) expect(screen.queryByRole("alert")).toBeNull();
    else expect(screen.getByRole("alert").textContent).toBe(text);
  });

  it("while the browser sign-in waits, offers to cancel it", async () => {
    const harness = signedOut();
    let fail: (failure: unknown) => void = () => {};
    harness.shell.handlers["cloud_sign_in"] = () => new Promise((_, reject) => (fail = reject));
    harness.shell.handlers["cloud_sign_in_cancel"] = () => fail(cloudFailure("CANCELLED"));
    render(harness.view(<AccountCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Sign in with Google" }));
    await screen.findByText("Finish signing in in your browser…");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await screen.findByRole("button", { name: "Sign in with Google" });
    expect(harness.shell.count("cloud_sign_in_cancel")).toBe(1);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("warns when the keychain could not keep the session, and saves the usage switch's opposite", async () => {
    const harness = cloudHarness();
    harness.shell.handlers["cloud_status"] = () => ({ signed_in: true, keychain_ok: false });
    render(harness.view(<AccountCard />));
    await screen.findByText(/The system keychain could not keep your session/);
    expect(screen.getByText("Signed in")).toBeTruthy();
    fireEvent.click(screen.getByRole("switch", { name: "Send anonymous usage statistics" }));
    expect(harness.updates).toEqual([{ telemetry: true }]);
  });

  it("reads the status again when the service refuses the session in the middle of a backup", async () => {
    const harness = signedOut();
    // Signed in before the cards show.
    harness.shell.handlers["cloud_sign_in"]({});
    harness.worker.handlers["backup.status"] = () => ({ accounts: [], inbox: "/data/cloud/restore-in" });
    render(
      harness.view(
        <>
          <AccountCard />
          <BackupCard />
        </>,
      ),
    );
    await screen.findByText("Signed in as me@example.com");
    // The engines' first run, with nothing to back up, is over.
    await act(settle);
    // A batch to upload, and the service refuses the refresh token: the
    // native side has signed the user out.
    harness.worker.handlers["backup.prepare"] = () => ({ batches: [{ batch_id: "b1", path: "/out/b1", hands: 10 }] });
    harness.shell.handlers["cloud_sign_out"]({});
    harness.shell.handlers["cloud_backup_upload"] = () => {
      throw cloudFailure("SIGNED_OUT");
    };
    fireEvent.click(await screen.findByRole("button", { name: "Back up now" }));
    await screen.findByText("The backup did not finish (SIGNED_OUT). It is tried again within the hour.");
    await screen.findByText("Not signed in");
    expect(screen.getByRole("button", { name: "Sign in with Google" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Sign out" })).toBeNull();
  });

  it("outside the desktop app cannot sign in", () => {
    const harness = cloudHarness({ inShell: false });
    render(harness.view(<AccountCard />));
    expect((screen.getByRole("button", { name: "Sign in with Google" }) as HTMLButtonElement).disabled).toBe(true);
    expect(harness.shell.calls).toEqual([]);
  });
});

describe("BackupCard", () => {
  function backup(manifest: Record<string, unknown> = { accounts: [{ account_key: "k0" }], total_bytes: GIB }) {
    const harness = cloudHarness({ engines: true });
    harness.worker.handlers["backup.status"] = () => ({
      accounts: [
        { hands: 300, backed_up: 200 },
        { hands: 100, backed_up: 100 },
      ],
      last_backup_at: null,
      inbox: "/data/cloud/restore-in",
    });
    harness.shell.handlers["cloud_backup_manifest"] = () => manifest;
    harness.shell.handlers["cloud_backup_download"] = (args) => ({ path: args.dest, hands: 40 });
    harness.shell.handlers["cloud_backup_delete"] = () => ({ deleted_hands: 300 });
    return harness;
  }
  const card = () => within(document.getElementById("backup") as HTMLElement);

  it("shows the counts and the space used against the 2 GB default quota", async () => {
    render(backup().view(<BackupCard />));
    await screen.findByText("1 GB of 2 GB used");
    expect(card().getByText(/300 of 400 hands backed up/)).toBeTruthy();
    expect(card().getByText("Not backed up yet")).toBeTruthy();
    expect(card().getByRole("meter").getAttribute("aria-valuenow")).toBe("0.5");
  });

  it("deletes only after DELETE is typed, then forgets the backup with the worker", async () => {
    const harness = backup();
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Delete the backup" }));
    const dialog = within(screen.getByRole("alertdialog"));
    const confirm = dialog.getByRole("button", { name: "Delete the backup" }) as HTMLButtonElement;
    fireEvent.change(dialog.getByRole("textbox", { name: "Type DELETE to confirm" }), { target: { value: "delete" } });
    expect(confirm.disabled).toBe(true);
    fireEvent.change(dialog.getByRole("textbox"), { target: { value: "DELETE" } });
    fireEvent.click(confirm);
    await screen.findByText("The backup is deleted: 300 hands removed from the server.");
    expect(harness.shell.count("cloud_backup_delete")).toBe(1);
    expect(harness.worker.count("backup.forget")).toBe(1);
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("a refused delete shows its code and forgets nothing", async () => {
    const harness = backup();
    harness.shell.handlers["cloud_backup_delete"] = () => {
      throw cloudFailure("SIGNED_OUT", 401);
    };
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Delete the backup" }));
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "DELETE" } });
    fireEvent.keyDown(screen.getByRole("textbox"), { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe("The backup could not be deleted (SIGNED_OUT).");
    expect(harness.worker.count("backup.forget")).toBe(0);
  });

  it("restores: downloads, hands the pages to the worker and follows its progress events", async () => {
    const harness = backup();
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Restore" }));
    await screen.findByText("Downloading the backup… 40 hands so far");
    await waitFor(() => expect(harness.worker.count("backup.restore")).toBe(1));
    expect(harness.worker.named("backup.restore")[0].args.files).toEqual([
      { path: "/data/cloud/restore-in/a0-p0.json.gz", account_key: "k0" },
    ]);
    harness.emit(workerEvent(7, "backup_restore_progress", { done: 1, total: 2 }));
    act(() => harness.clock.advance(PROGRESS_PACE_MS));
    await screen.findByText("Adding the backup to this computer… 1/2");
    harness.emit(workerEvent(8, "backup_restore_finished", { hands: 40 }));
    await screen.findByText("Restored 40 hands. The analysis is being rebuilt.");
  });

  it("paces the progress line of a large restore, always showing the last count and then the result", async () => {
    const PAGES = 50;
    const harness = backup();
    // Page n of the account answers the cursor of page n + 1, the last one none;
    // each answer comes in a task of its own, as the shell's do.
    harness.shell.handlers["cloud_backup_download"] = async (args) => {
      await new Promise((resolve) => setTimeout(resolve, 0));
      const page = typeof args.cursor === "string" ? Number(args.cursor) : 0;
      return { path: args.dest, hands: 40, next_cursor: page + 1 < PAGES ? String(page + 1) : null };
    };
    // Each time the card renders.
    let renders = 0;
    render(
      harness.view(
        <Profiler id="card" onRender={() => (renders += 1)}>
          <BackupCard />
        </Profiler>,
      ),
    );
    // Every text the message line takes, in order.
    const shown: string[] = [];
    const line = () => document.querySelector("#backup .cloud-message")?.textContent ?? null;
    const observer = new MutationObserver(() => {
      const text = line();
      if (text !== null && text !== shown.at(-1)) shown.push(text);
    });
    observer.observe(document.getElementById("backup") as HTMLElement, {
      subtree: true,
      childList: true,
      characterData: true,
    });
    const lineReads = async (text: string) => waitFor(() => expect(line()).toBe(text), { timeout: 60_000 });

    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Restore" }));
    await waitFor(() => expect(harness.worker.count("backup.restore")).toBe(1), { timeout: 60_000 });
    expect(harness.shell.count("cloud_backup_download")).toBe(PAGES);
    // No time has passed: the first count only, the rest waits for the interval.
    // Inside act, so every count has been drawn and handed to the pacer before
    // the clock moves: a count drawn later would wait for the next interval.
    await act(settle);
    expect(shown).toEqual(["Downloading the backup… 40 hands so far"]);
    act(() => harness.clock.advance(PROGRESS_PACE_MS));
    await lineReads("Downloading the backup… 2,000 hands so far");

    const progress = (seq: number) =>
      harness.emit(workerEvent(seq, "backup_restore_progress", { done: seq, total: PAGES }));
    // Counts that wait for the interval render nothing.
    const rendersBefore = renders;
    for (let seq = 1; seq <= 25; seq += 1) progress(seq);
    expect(renders).toBe(rendersBefore);
    act(() => harness.clock.advance(PROGRESS_PACE_MS));
    await lineReads("Adding the backup to this computer… 25/50");
    for (let seq = 26; seq <= PAGES; seq += 1) progress(seq);
    // The result shows at once; the progress still waiting never replaces it.
    harness.emit(workerEvent(PAGES + 1, "backup_restore_finished", { hands: 2000 }));
    await lineReads("Restored 2,000 hands. The analysis is being rebuilt.");
    act(() => harness.clock.advance(PROGRESS_PACE_MS));
    await act(settle);
    observer.disconnect();
    expect(shown).toEqual([
      "Downloading the backup… 40 hands so far",
      "Downloading the backup… 2,000 hands so far",
      "Adding the backup to this computer… 25/50",
      "Restored 2,000 hands. The analysis is being rebuilt.",
    ]);
  });

  it.each([
    ["a failed download", "download", "The restore failed (OFFLINE). Nothing was restored."],
    [
      "a backup whose pages stop before any hand",
      "stuck",
      "The restore failed (BACKUP_INCOMPLETE). Nothing was restored. The server stopped sending the pages of 1 account before its end, so the rest of its hands could not be downloaded.",
    ],
    ["a failed import", "event", "The restore failed (PAGE_DAMAGED)."],
    [
      "a refused hand-over",
      "worker",
      "The restore failed (RESTORE_RUNNING). A restore is already running. Nothing was restored.",
    ],
  ])("%s shows the failure", async (_, where, text) => {
    const harness = backup();
    if (where === "download") {
      harness.shell.handlers["cloud_backup_download"] = () => {
        throw cloudFailure("OFFLINE");
      };
    }
    if (where === "stuck") {
      harness.shell.handlers["cloud_backup_download"] = (args) => ({ path: args.dest, hands: 0, next_cursor: "c" });
    }
    if (where === "worker") {
      harness.worker.handlers["backup.restore"] = () => {
        throw new WorkerError({
          error_code: "RESTORE_RUNNING",
          message_key: "error.restore_running",
          message_args: {},
        });
      };
    }
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Restore" }));
    if (where === "event") {
      await waitFor(() => expect(harness.worker.count("backup.restore")).toBe(1));
      harness.emit(workerEvent(3, "backup_restore_failed", { code: "PAGE_DAMAGED" }));
    }
    expect((await screen.findByRole("alert")).textContent).toBe(text);
  });

  it.each([
    [
      "counts its hands",
      100,
      "20 backed-up hands could not be downloaded: the server stopped sending pages before the end of the backup.",
    ],
    [
      "does not count its hands",
      undefined,
      "The server stopped sending the pages of 1 account before its end, so the rest of its hands could not be downloaded.",
    ],
  ])("a restore the server stops short says what it left behind when the manifest %s", async (_, hands, left) => {
    const harness = backup({ accounts: [{ account_key: "k0", hands }] });
    // The service sends the same cursor again after the second page.
    harness.shell.handlers["cloud_backup_download"] = (args) => ({ path: args.dest, hands: 40, next_cursor: "c" });
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Restore" }));
    await waitFor(() => expect(harness.worker.count("backup.restore")).toBe(1));
    expect(harness.shell.count("cloud_backup_download")).toBe(2);
    harness.emit(workerEvent(7, "backup_restore_finished", { hands: 80 }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      `Restored 80 hands, but not the whole backup. The analysis is being rebuilt. ${left}`,
    );
  });

  it("an empty backup restores nothing", async () => {
    const harness = backup({ accounts: [] });
    render(harness.view(<BackupCard />));
    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Restore" }));
    await screen.findByText("The backup holds no hands yet.");
    expect(harness.worker.count("backup.restore")).toBe(0);
  });

  it("a quota full refusal of Back up now shows its code", async () => {
    const harness = backup({ accounts: [], total_bytes: 2 * GIB, quota_bytes: 2 * GIB });
    render(harness.view(<BackupCard />));
    await screen.findByText("2 GB of 2 GB used");
    await waitFor(() =>
      expect((screen.getByRole("button", { name: "Back up now" }) as HTMLButtonElement).disabled).toBe(false),
    );
    harness.worker.handlers["backup.prepare"] = () => ({
      batches: [{ batch_id: "b1", path: "/out/b1.json.gz", hands: 10 }],
    });
    harness.shell.handlers["cloud_backup_upload"] = () => {
      throw cloudFailure("QUOTA_EXCEEDED", 413);
    };
    fireEvent.click(screen.getByRole("button", { name: "Back up now" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The backup did not finish (QUOTA_EXCEEDED). It is tried again within the hour.",
    );
  });

  it("outside the desktop app, restore and delete are off", async () => {
    const harness = cloudHarness({ inShell: false });
    render(harness.view(<BackupCard />));
    expect((screen.getByRole("button", { name: "Restore" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Delete the backup" }) as HTMLButtonElement).disabled).toBe(true);
    expect(harness.shell.calls).toEqual([]);
  });
});

describe("AiNoteButton", () => {
  it("requests the one opponent's note and shows that it was sent", async () => {
    const harness = cloudHarness();
    harness.shell.handlers["cloud_status"] = () => ({ signed_in: true });
    harness.worker.handlers["notes.request_prepare"] = (args) => ({
      request_id: "r1",
      path: "/out/r1",
      details: args.opponents,
    });
    render(harness.view(<AiNoteButton nickname="Villain" brand="GG" />));
    fireEvent.click(screen.getByRole("button", { name: "Write this note with AI" }));
    await screen.findByText("Sent. The notes arrive here when they are written.");
    expect(harness.worker.named("notes.request_prepare")[0].args.opponents).toEqual([
      { nickname: "Villain", brand: "GG" },
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("a second click during the sign-in check sends nothing twice", async () => {
    const harness = cloudHarness();
    const waiting: ((status: unknown) => void)[] = [];
    harness.shell.handlers["cloud_status"] = () => new Promise((resolve) => waiting.push(resolve));
    harness.worker.handlers["notes.request_prepare"] = (args) => ({
      request_id: "r1",
      path: "/out/r1",
      details: args.opponents,
    });
    render(harness.view(<AiNoteButton nickname="Villain" brand="GG" />));
    const button = screen.getByRole("button", { name: "Write this note with AI" });
    fireEvent.click(button);
    fireEvent.click(button);
    await waitFor(() => expect(waiting.length).toBeGreaterThan(0));
    await act(settle);
    for (const answer of waiting) answer({ signed_in: true });
    await screen.findByText("Sent. The notes arrive here when they are written.");
    await act(settle);
    expect(harness.shell.count("cloud_status")).toBe(1);
    expect(harness.shell.count("cloud_notes_request")).toBe(1);
  });
});
