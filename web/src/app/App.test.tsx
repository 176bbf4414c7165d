import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { App, START_TEXT } from "./App";

afterEach(() => {
  cleanup();
  delete window.__FC_INTERNALS__;
});

function installShell(invoke: () => Promise<unknown>) {
  const fake = {
    invoke: vi.fn(invoke),
    transformCallback: vi.fn(() => 1),
    unregisterCallback: vi.fn(),
    metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main" } },
  };
  window.__FC_INTERNALS__ = fake;
  return fake;
}

describe("start screen", () => {
  it("shows the brand and that it runs without the shell", async () => {
    render(<App />);
    expect(screen.getByRole("heading").textContent).toBe("Feltcompass");
    expect((await screen.findByTestId("shell-status")).textContent).toBe(START_TEXT.inBrowser);
    expect(screen.queryByTestId("round-trip")).toBeNull();
  });

  it.each([
    ["the answer", async () => true, "true"],
    ["a string failure", async () => Promise.reject("Command request_accessibility not found"), "Command request_accessibility not found"],
    ["an object failure", async () => Promise.reject({ code: "X" }), '{"code":"X"}'],
  ])("in the shell shows %s of request_accessibility", async (_what, answer, shown) => {
    const fc = installShell(answer);
    render(<App />);
    expect((await screen.findByTestId("round-trip")).textContent).toBe(shown);
    expect(screen.getByTestId("shell-status").textContent).toBe(START_TEXT.inShell);
    expect(fc.invoke).toHaveBeenCalledWith("request_accessibility", {});
  });
});
