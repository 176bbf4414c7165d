import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BrowserState } from "../../worker";
import { FIX_RECHECK_DELAY } from "./browserChecks";
import { IdentityPanel } from "./IdentityPanel";
import { renderWithWorker } from "./testing";

const NOW = Date.parse("2026-01-05T10:01:15.000Z");

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function advance(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const identifying: BrowserState = {
  status: "identifying",
  kind: "safari",
  since: "2026-01-05T10:00:00.000Z",
  nickname: "LotusPond",
  step: "find_session",
  step_args: { days: 45 },
  step_since: "2026-01-05T10:01:05.000Z",
};

describe("identity panel", () => {
  it.each(["closed", "waiting_login", "login_expired", "connected"])(
    "shows nothing while the browser is %s",
    (status) => {
      const view = renderWithWorker(<IdentityPanel />, { browser: { status, since: null } });
      expect(view.container.innerHTML).toBe("");
    },
  );

  it("follows the identification step by step with its clocks", async () => {
    const view = renderWithWorker(<IdentityPanel />, { browser: identifying });
    const status = screen.getByRole("status");
    expect(status.textContent).toContain("Confirming your account · LotusPond");
    expect(screen.getByText("Looking for your most recent finished tournament (last 45 days)…")).toBeTruthy();
    expect(screen.getByText("1:15 in all")).toBeTruthy();
    expect(screen.getByText("this step 0:10")).toBeTruthy();
    await advance(1_000);
    expect(screen.getByText("1:16 in all")).toBeTruthy();

    view.update({
      browser: { ...identifying, step: "teleport", step_args: null, step_since: null, nickname: null },
    });
    expect(screen.getByText("teleport")).toBeTruthy();
    expect(screen.getByText("this step 0:00")).toBeTruthy();
    expect(screen.getByRole("status").textContent).not.toContain(" · ");
  });

  it("starts from the first step when the worker names none", () => {
    renderWithWorker(<IdentityPanel />, { browser: { ...identifying, step: null } });
    expect(screen.getByText("Starting the account check…")).toBeTruthy();
  });

  it("shows a failure without a code as the unavailable identity, with a retry", async () => {
    const view = renderWithWorker(<IdentityPanel />, {
      browser: { status: "identity_failed", since: null, nickname: "LotusPond" },
    });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain("Could not confirm LotusPond yet");
    expect(alert.textContent).toContain("The app needs one of your own hands to confirm the nickname and network.");
    expect(alert.textContent).toContain("Technical details · IDENTITY_UNAVAILABLE");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await advance();
    expect(view.methods()).toEqual(["browser.identify"]);
  });

  it("offers the code's fixes without a re-check", async () => {
    const view = renderWithWorker(<IdentityPanel />, {
      browser: { status: "identity_failed", since: null, code: "AUTH_REQUIRED" },
    });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain("Could not confirm  yet");
    // The job incident's body would need the imported counts: the title explains instead.
    expect(alert.textContent).toContain("PokerCraft login expired");
    expect(alert.textContent).not.toContain("hands imported");
    fireEvent.click(screen.getByRole("button", { name: "I've opened PokerCraft — check" }));
    await advance(FIX_RECHECK_DELAY * 2);
    expect(view.methods()).toEqual(["browser.open_login"]);
  });

  it("fills the retried count into a body that names it", () => {
    renderWithWorker(<IdentityPanel />, {
      browser: { status: "identity_failed", since: null, code: "NETWORK_UNAVAILABLE" },
    });
    expect(screen.getByText("Retried 3 times. Saved data is safe.")).toBeTruthy();
  });
});
