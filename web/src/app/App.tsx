import { useEffect, useState } from "react";
import { AppWindow, Globe } from "lucide-react";

// Placeholder texts of the start screen, all in one place.
export const START_TEXT = {
  brand: "Feltcompass",
  inShell: "Running in the desktop shell",
  inBrowser: "Running in a browser, without the desktop shell",
  accessibility: "Accessibility:",
} as const;

type ShellState =
  | { kind: "loading" }
  | { kind: "browser" }
  | { kind: "shell"; roundTrip: string | null };

function describeFailure(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === "string") return failure;
  return JSON.stringify(failure) ?? String(failure);
}

export function App() {
  const [shell, setShell] = useState<ShellState>({ kind: "loading" });

  useEffect(() => {
    let active = true;
    void (async () => {
      const core = await import("../bindings/core");
      if (!active) return;
      if (!core.isShell()) {
        setShell({ kind: "browser" });
        return;
      }
      setShell({ kind: "shell", roundTrip: null });
      let answer: string;
      try {
        answer = String(await core.invoke<boolean>("request_accessibility"));
      } catch (failure) {
        answer = describeFailure(failure);
      }
      if (active) setShell({ kind: "shell", roundTrip: answer });
    })();
    return () => {
      active = false;
    };
  }, []);

  return (
    <main className="start">
      <h1 className="start-brand">{START_TEXT.brand}</h1>
      {shell.kind === "browser" && (
        <p className="start-status" data-testid="shell-status">
          <Globe size={16} aria-hidden="true" />
          {START_TEXT.inBrowser}
        </p>
      )}
      {shell.kind === "shell" && (
        <>
          <p className="start-status" data-testid="shell-status">
            <AppWindow size={16} aria-hidden="true" />
            {START_TEXT.inShell}
          </p>
          {shell.roundTrip !== null && (
            <p className="start-check">
              {START_TEXT.accessibility} <span data-testid="round-trip">{shell.roundTrip}</span>
            </p>
          )}
        </>
      )}
    </main>
  );
}
