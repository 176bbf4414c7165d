// @vitest-environment node
// The import limits between the folders of src/, as the lint configuration
// enforces them: each case is one import in a file at a given place.
import { describe, expect, it } from "vitest";
import { ESLint } from "eslint";

const eslint = new ESLint({ cwd: new URL("..", import.meta.url).pathname });

const FORMS = {
  static: (from: string) => `export * from "${from}";\n`,
  typeOnly: (from: string) => `import type { X } from "${from}";\nexport type Y = X;\n`,
  dynamic: (from: string) => `export const load = () => import("${from}");\n`,
};

async function blocked(file: string, from: string, form: keyof typeof FORMS = "static"): Promise<boolean> {
  const [result] = await eslint.lintText(FORMS[form](from), { filePath: `src/${file}` });
  return result.messages.some((message) => message.ruleId === "layers/downward-only");
}

describe("folder layers", () => {
  // [file below src/, import, blocked]
  it.each([
    ["design/X.tsx", "../worker/constants", true],
    ["design/gallery/X.tsx", "../../app", true],
    ["design/X.tsx", "../i18n", false],
    ["design/X.tsx", "../lib/stages", false],
    ["i18n/X.ts", "../design", true],
    ["i18n/tables/en/X.ts", "../../../design/tone", true],
    ["i18n/X.ts", "../navigation", true],
    ["navigation/X.ts", "../i18n", false],
    ["navigation/X.ts", "../worker", true],
    ["worker/X.ts", "../design", true],
    ["worker/X.ts", "../app", true],
    ["worker/testing/X.ts", "../../screens/hands/Y", true],
    ["worker/X.ts", "../shell/presence", false],
    ["i18n/X.ts", "../worker", true],
    ["worker/X.ts", "../i18n", false],
    ["bindings/X.ts", "../shell/presence", true],
    ["shell/X.ts", "../bindings/core", false],
    ["shell/X.ts", "../worker", true],
    ["lib/X.ts", "../bindings/core", true],
    ["navigation/X.ts", "../app", true],
    ["analysis/X.ts", "../app/router", true],
    ["analysis/X.ts", "../navigation", false],
    ["analysis/X.ts", "../widgets", false],
    ["widgets/X.tsx", "../analysis", true],
    ["widgets/actionprofit/X.tsx", "../../analysis/client", true],
    ["widgets/X.tsx", "../screens/hands/Y", true],
    ["widgets/icm/X.tsx", "../../app/routes", true],
    ["widgets/X.tsx", "../cloud", false],
    ["cloud/X.ts", "../widgets", true],
    ["cloud/X.ts", "../analysis", true],
    ["cloud/X.ts", "../app", true],
    ["cloud/testing/X.ts", "../../screens/cloud/Y", true],
    ["cloud/X.ts", "../worker", false],
    ["cloud/X.ts", "./retry", false],
    ["app/X.tsx", "../screens/hands/HandsPage", false],
    ["app/X.tsx", "../../config/feltcompass.json", false],
    ["newfolder/X.ts", "../lib", true],
  ])("%s importing %s is blocked: %s", async (file, from, expected) => {
    expect(await blocked(file, from)).toBe(expected);
  });

  it.each([
    ["worker/X.ts", "../app", true],
    ["cloud/X.ts", "../screens/cloud/AiNotesPage", true],
    ["design/X.tsx", "../widgets/Y", true],
    ["app/X.tsx", "../screens/hands/HandsPage", false],
  ])("%s loading %s on demand is blocked: %s", async (file, from, expected) => {
    expect(await blocked(file, from, "dynamic")).toBe(expected);
  });

  it("holds type-only imports to the same limits", async () => {
    expect(await blocked("worker/X.ts", "../analysis", "typeOnly")).toBe(true);
    expect(await blocked("analysis/X.ts", "../worker", "typeOnly")).toBe(false);
  });
});

describe("screen folders", () => {
  it.each([
    ["screens/hands/X.tsx", "../overview/Y", true],
    ["screens/hands/X.tsx", "../../screens/overview/Y", true],
    ["screens/hands/sub/X.tsx", "../../overview", true],
    ["screens/hands/sub/X.tsx", "../Y", false],
    ["screens/hands/X.tsx", "./Y", false],
    ["screens/hands/X.tsx", "../../widgets", false],
    ["screens/hands/X.tsx", "../../app/router", true],
    ["screens/settings/X.test.tsx", "../../app/Toast", true],
    ["screens/collect/X.tsx", "../hands/Y", true],
  ])("%s importing %s is blocked: %s", async (file, from, expected) => {
    expect(await blocked(file, from)).toBe(expected);
  });

  it("refuses another screen's module loaded on demand", async () => {
    expect(await blocked("screens/hands/X.tsx", "../overview/OverviewPage", "dynamic")).toBe(true);
  });
});
