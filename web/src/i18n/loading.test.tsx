// The string tables load one language at a time: the page's entry holds
// none of them, a language is shown once its table is in, and until then
// the page keeps the language it shows.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, screen } from "@testing-library/react";

// Every module of src/, by its path from src/ ("i18n/loading.ts").
const SOURCES = Object.fromEntries(
  Object.entries(
    import.meta.glob<string>(["/src/**/*.ts", "/src/**/*.tsx", "!/src/**/*.test.*"], {
      query: "?raw",
      import: "default",
      eager: true,
    }),
  ).map(([file, text]) => [file.slice("/src/".length), text]),
);

/** `relative` read from the folder of `from`, both paths from src/. */
function resolvePath(from: string, relative: string): string {
  const parts = from.split("/").slice(0, -1);
  for (const part of relative.split("/")) {
    if (part === "..") parts.pop();
    else if (part !== ".") parts.push(part);
  }
  return parts.join("/");
}

/** The modules of src/ that `entry` reaches through static imports (dynamic import() left out). */
function staticModules(entry: string): Set<string> {
  const seen = new Set<string>();
  const visit = (file: string) => {
    if (seen.has(file)) return;
    seen.add(file);
    // import … from "./x"; export … from "./x"; import "./x"
    for (const match of SOURCES[file].matchAll(/^\s*(?:import|export)\s(?:[^'"]*?\sfrom\s)?["'](\.[^"']+)["']/gm)) {
      const base = resolvePath(file, match[1]);
      const found = [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find(
        (candidate) => SOURCES[candidate] !== undefined,
      );
      if (found !== undefined) visit(found);
    }
  };
  visit(entry);
  return seen;
}

describe("the page's entry", () => {
  it("reaches no string table through static imports", () => {
    const reached = staticModules("main.tsx");
    expect(reached.has("i18n/translate.ts")).toBe(true);
    expect([...reached].filter((file) => file.startsWith("i18n/tables/"))).toEqual([]);
  });
});

describe("loading a language", () => {
  let releaseVi: () => void;
  let viLoads: number;

  beforeEach(() => {
    vi.resetModules();
    viLoads = 0;
    vi.doMock("./tables/vi", async () => {
      viLoads += 1;
      await new Promise<void>((resolve) => {
        releaseVi = resolve;
      });
      return await vi.importActual<typeof import("./tables/vi")>("./tables/vi");
    });
  });

  afterEach(() => {
    cleanup();
    vi.doUnmock("./tables/vi");
  });

  /** Fresh i18n modules: no table loaded yet. */
  async function freshI18n() {
    const [context, loading, translate] = await Promise.all([
      import("./context"),
      import("./loading"),
      import("./translate"),
    ]);
    return { ...context, ...loading, ...translate };
  }

  /** Waits until the Vietnamese table has been asked for (and is held). */
  async function viAskedFor() {
    await act(async () => {
      await vi.waitFor(() => expect(viLoads).toBe(1), { timeout: 30_000 });
    });
  }

  it("keeps the language shown until the other one's table is in, then switches", async () => {
    const i18n = await freshI18n();
    await i18n.loadLanguage("en");
    function Title() {
      const { locale, t } = i18n.useI18n();
      return <h1 lang={locale}>{t("time.just_now")}</h1>;
    }
    const { rerender } = render(
      <i18n.I18nProvider locale="en">
        <Title />
      </i18n.I18nProvider>,
    );
    expect(screen.getByRole("heading").textContent).toBe("just now");

    rerender(
      <i18n.I18nProvider locale="vi">
        <Title />
      </i18n.I18nProvider>,
    );
    await viAskedFor();
    // Asked for, not in yet: still English, never the bare key.
    expect(screen.getByRole("heading").textContent).toBe("just now");
    expect(screen.getByRole("heading").getAttribute("lang")).toBe("en");

    await act(async () => releaseVi());
    await screen.findByText("vừa xong");
    expect(screen.getByRole("heading").getAttribute("lang")).toBe("vi");
    expect(i18n.loadedLanguages()).toEqual(["en", "vi"]);
  });

  it("reads the key itself while no table is loaded", async () => {
    const i18n = await freshI18n();
    expect(i18n.hasString("time.just_now")).toBe(false);
    expect(i18n.translate("en", "time.just_now")).toBe("time.just_now");
    const loading = i18n.loadLanguage("vi");
    await viAskedFor();
    releaseVi();
    await loading;
    expect(i18n.hasString("time.just_now")).toBe(true);
    // English asked for before its table is in: read from the loaded one.
    expect(i18n.translate("en", "time.just_now")).toBe("vừa xong");
  });
});
