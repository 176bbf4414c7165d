// @vitest-environment node
// The import limits between the folders of src/, as the lint configuration
// enforces them: each case is one import line in a file at a given place.
import { describe, expect, it } from "vitest";
import { ESLint } from "eslint";

const eslint = new ESLint({ cwd: new URL("..", import.meta.url).pathname });

async function blocked(file: string, from: string): Promise<boolean> {
  const [result] = await eslint.lintText(`export * from "${from}";\n`, { filePath: `src/${file}` });
  return result.messages.some((message) => message.ruleId === "no-restricted-imports");
}

describe("folder layers", () => {
  // [file below src/, import, blocked]
  it.each([
    ["design/X.tsx", "../worker/constants", true],
    ["design/gallery/X.tsx", "../../app", true],
    ["design/X.tsx", "../i18n", false],
    ["design/X.tsx", "../lib/stages", false],
    ["worker/X.ts", "../design", true],
    ["worker/X.ts", "../app", true],
    ["worker/testing/X.ts", "../../screens/hands/Y", true],
    ["worker/X.ts", "../shell/presence", false],
    ["i18n/X.ts", "../worker", true],
    ["i18n/tables/en/X.ts", "../../../app", true],
    ["bindings/X.ts", "../shell/presence", true],
    ["shell/X.ts", "../bindings/core", false],
    ["shell/X.ts", "../worker", true],
    ["lib/X.ts", "../bindings/core", true],
    ["navigation/X.ts", "../app", true],
    ["analysis/X.ts", "../app/router", true],
    ["analysis/X.ts", "../navigation", false],
    ["widgets/X.tsx", "../screens/hands/Y", true],
    ["widgets/icm/X.tsx", "../../app/routes", true],
    ["widgets/X.tsx", "../analysis", false],
  ])("%s importing %s is blocked: %s", async (file, from, expected) => {
    expect(await blocked(file, from)).toBe(expected);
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
    ["screens/hands/X.tsx", "../../app/router", false],
    ["screens/collect/X.tsx", "../hands/Y", true],
  ])("%s importing %s is blocked: %s", async (file, from, expected) => {
    expect(await blocked(file, from)).toBe(expected);
  });
});
