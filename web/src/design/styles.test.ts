import { beforeAll, describe, expect, it } from "vitest";

// The test runner blanks style sheets on import, so the sheets are read
// from disk. (The page's type settings carry no Node types, hence the
// untyped import.)
async function readSheet(name: string): Promise<string> {
  const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as {
    readFileSync(path: string, encoding: "utf8"): string;
  };
  return fs.readFileSync(decodeURIComponent(new URL(name, import.meta.url).pathname), "utf8");
}

let fontsCss = "";
let tokensCss = "";

beforeAll(async () => {
  fontsCss = await readSheet("./fonts.css");
  tokensCss = await readSheet("./tokens.css");
});

// The declarations (name → value) of the first rule whose selector starts
// with the given text.
function declarations(css: string, selectorStart: string): Map<string, string> {
  const start = css.indexOf(selectorStart);
  expect(start).toBeGreaterThanOrEqual(0);
  const open = css.indexOf("{", start);
  const close = css.indexOf("}", open);
  const body = css.slice(open + 1, close).replace(/\/\*[\s\S]*?\*\//g, "");
  const result = new Map<string, string>();
  for (const part of body.split(";")) {
    const colon = part.indexOf(":");
    if (colon < 0) continue;
    result.set(
      part.slice(0, colon).trim(),
      part
        .slice(colon + 1)
        .trim()
        .replace(/\s+/g, " "),
    );
  }
  return result;
}

describe("theme tokens", () => {
  let light = new Map<string, string>();
  let dark = new Map<string, string>();
  let systemDark = new Map<string, string>();

  beforeAll(() => {
    light = declarations(tokensCss, ':root,\n[data-theme="light"]');
    dark = declarations(tokensCss, '[data-theme="dark"] {');
    systemDark = declarations(tokensCss, ':root:not([data-theme="light"])');
  });

  it("the dark theme pinned and the dark theme from the system are the same", () => {
    expect([...systemDark]).toEqual([...dark]);
  });

  it("both themes set the same tokens and announce their colour scheme", () => {
    expect([...dark.keys()]).toEqual([...light.keys()]);
    expect(light.get("color-scheme")).toBe("light");
    expect(dark.get("color-scheme")).toBe("dark");
  });

  it.each([
    ["--tf-bg", "#efebe2", "#0d0e10"],
    ["--tf-accent", "#7a5e16", "#d9b865"],
    ["--tf-on-accent", "#fff", "#0d0e10"],
    ["--tf-crit-ink", "#b23a2b", "#ff7a66"],
    ["--tf-shadow", "0 1px 2px #16171a0d, 0 4px 14px #16171a0d", "0 1px 2px #0006"],
  ])("%s is %s in light and %s in dark", (token, lightValue, darkValue) => {
    expect(light.get(token)).toBe(lightValue);
    expect(dark.get(token)).toBe(darkValue);
  });
});

describe("font faces", () => {
  const parseFaces = () =>
    [...fontsCss.matchAll(/@font-face\s*{([^}]*)}/g)].map((match) => {
      const body = match[1] ?? "";
      const get = (name: string) => new RegExp(`${name}:\\s*([^;]+);`).exec(body)?.[1]?.trim() ?? "";
      return {
        family: get("font-family"),
        style: get("font-style"),
        weight: get("font-weight"),
        display: get("font-display"),
        src: get("src"),
        range: get("unicode-range"),
      };
    });
  let faces: ReturnType<typeof parseFaces> = [];

  beforeAll(() => {
    faces = parseFaces();
  });

  it("declares 21 WOFF2 faces, each with swap and a Unicode range", () => {
    expect(faces).toHaveLength(21);
    for (const face of faces) {
      expect(face.display).toBe("swap");
      expect(face.src).toMatch(/\.woff2"\) format\("woff2"\)$/);
      expect(face.range).not.toBe("");
    }
    expect(new Set(faces.map((face) => face.src)).size).toBe(21);
  });

  it("covers the families, weights and styles of the type system", () => {
    const summary = new Set(faces.map((face) => `${face.family}|${face.style}|${face.weight}`));
    expect([...summary].sort()).toEqual(
      [
        '"Be Vietnam Pro"|normal|400',
        '"Be Vietnam Pro"|normal|500',
        '"Be Vietnam Pro"|normal|600',
        '"Be Vietnam Pro"|normal|700',
        '"Fraunces"|normal|100 900',
        '"Fraunces"|italic|100 900',
        '"JetBrains Mono"|normal|100 800',
      ].sort(),
    );
  });
});
