import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { DARK_SCHEME_QUERY, applyTheme, resolveTheme, useTheme } from "./theme";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  document.documentElement.removeAttribute("data-theme");
});

// A system colour-scheme preference that tests can flip.
function stubSystemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    media: DARK_SCHEME_QUERY,
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal("matchMedia", (media: string) => {
    expect(media).toBe(DARK_SCHEME_QUERY);
    return query;
  });
  return {
    set(next: boolean) {
      dark = next;
      act(() => listeners.forEach((listener) => listener()));
    },
  };
}

function Probe({ setting }: { setting: unknown }) {
  return <output>{useTheme(setting)}</output>;
}

describe("theme resolution", () => {
  it.each([
    ["system", true, "dark"],
    ["system", false, "light"],
    ["light", true, "light"],
    ["light", false, "light"],
    ["dark", false, "dark"],
    ["dark", true, "dark"],
    [undefined, true, "dark"],
    ["sepia", false, "light"],
  ])("setting %s with the system dark=%s gives %s", (setting, systemDark, theme) => {
    expect(resolveTheme(setting, systemDark)).toBe(theme);
  });

  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", null],
    [undefined, null],
  ])("applyTheme(%s) leaves data-theme at %s", (setting, attribute) => {
    document.documentElement.setAttribute("data-theme", "dark");
    applyTheme(setting);
    expect(document.documentElement.getAttribute("data-theme")).toBe(attribute);
  });
});

describe("useTheme", () => {
  it("follows the system live while the setting is system", () => {
    const system = stubSystemScheme(true);
    const { container } = render(<Probe setting="system" />);
    expect(container.textContent).toBe("dark");
    expect(document.documentElement.hasAttribute("data-theme")).toBe(false);
    system.set(false);
    expect(container.textContent).toBe("light");
    system.set(true);
    expect(container.textContent).toBe("dark");
  });

  it("pins an explicit setting whatever the system says, and unpins for system", () => {
    const system = stubSystemScheme(true);
    const { container, rerender } = render(<Probe setting="light" />);
    expect(container.textContent).toBe("light");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");

    system.set(false);
    rerender(<Probe setting="dark" />);
    expect(container.textContent).toBe("dark");
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");

    rerender(<Probe setting="system" />);
    expect(container.textContent).toBe("light");
    expect(document.documentElement.hasAttribute("data-theme")).toBe(false);
  });

  it("reads light when the platform has no colour-scheme query", () => {
    vi.stubGlobal("matchMedia", undefined);
    const { container } = render(<Probe setting="system" />);
    expect(container.textContent).toBe("light");
  });
});
