// Lint rules of the page: the recommended JavaScript and TypeScript rules,
// the rules of React hooks, and the layers of src/ (each folder imports only
// from the folders below it).

import { readdirSync } from "node:fs";
import { defineConfig } from "eslint/config";
import js from "@eslint/js";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// Folders of src/ and the folders each one must not import from.
const LAYERS = {
  lib: [
    "bindings",
    "shell",
    "i18n",
    "navigation",
    "worker",
    "design",
    "app",
    "screens",
    "analysis",
    "widgets",
    "cloud",
  ],
  bindings: ["shell", "i18n", "navigation", "worker", "design", "app", "screens", "analysis", "widgets", "cloud"],
  shell: ["i18n", "navigation", "worker", "design", "app", "screens", "analysis", "widgets", "cloud"],
  i18n: ["navigation", "worker", "app", "screens", "analysis", "widgets", "cloud"],
  navigation: ["worker", "design", "app", "screens", "analysis", "widgets", "cloud"],
  worker: ["navigation", "app", "screens", "design", "analysis", "widgets", "cloud"],
  design: ["navigation", "worker", "app", "screens", "analysis", "widgets", "cloud"],
  analysis: ["screens", "app"],
  widgets: ["screens", "app"],
};

// The screen areas; a screen folder imports from no other one.
const KNOWN_SCREEN_AREAS = [
  "hands",
  "overview",
  "reports",
  "icm",
  "players",
  "actionprofit",
  "tournaments",
  "aof",
  "range",
  "collect",
  "zip",
  "library",
  "settings",
  "cloud",
  "onboarding",
  "update",
];

function screenAreas() {
  let found = [];
  try {
    found = readdirSync(new URL("./src/screens/", import.meta.url), { withFileTypes: true })
      .filter((entry) => entry.isDirectory())
      .map((entry) => entry.name);
  } catch {
    // No screens yet.
  }
  return [...new Set([...KNOWN_SCREEN_AREAS, ...found])].sort();
}

// Deepest folder level below src/ that the layer rules cover.
const MAX_DEPTH = 6;
const up = (levels) => `(\\.\\./){${levels}}`;
const escape = (name) => name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/** Files `depth` folders below src/, inside `folder` (a path below src/). */
function filesAt(folder, depth) {
  const below = depth - folder.split("/").length;
  return [`src/${folder}/${"*/".repeat(below)}*.{ts,tsx}`];
}

function restrictImports(files, patterns) {
  return { files, rules: { "no-restricted-imports": ["error", { patterns }] } };
}

function layerRules() {
  const blocks = [];
  for (const [folder, forbidden] of Object.entries(LAYERS)) {
    const names = forbidden.map(escape).join("|");
    for (let depth = 1; depth <= MAX_DEPTH; depth += 1) {
      blocks.push(
        restrictImports(filesAt(folder, depth), [
          {
            regex: `^${up(depth)}(${names})(/|$)`,
            message: `${folder}/ must not import from ${forbidden.join(", ")}/ (they sit above it).`,
          },
        ]),
      );
    }
  }
  for (const area of screenAreas()) {
    const others = screenAreas()
      .filter((name) => name !== area)
      .map(escape)
      .join("|");
    for (let depth = 2; depth <= MAX_DEPTH; depth += 1) {
      blocks.push(
        restrictImports(filesAt(`screens/${area}`, depth), [
          {
            // "../other" from the area's top folder, "../../other" one level down, …
            regex: `^${up(depth - 1)}(${others})(/|$)`,
            message:
              "A screen imports no other screen's modules; move what two screens share to widgets/ or analysis/.",
          },
          {
            regex: `^${up(depth)}screens/(${others})(/|$)`,
            message:
              "A screen imports no other screen's modules; move what two screens share to widgets/ or analysis/.",
          },
        ]),
      );
    }
  }
  return blocks;
}

export default defineConfig(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    ...reactHooks.configs.flat.recommended,
    languageOptions: {
      ecmaVersion: 2022,
      globals: { ...globals.browser },
    },
    rules: {
      ...reactHooks.configs.flat.recommended.rules,
      // Parameters and names starting with "_" are deliberately unused.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrors: "none" },
      ],
    },
  },
  {
    // Node scripts and tests of the page's tooling.
    files: ["*.{js,ts}", "bench/**/*.mjs", "dev/**/*.mjs", "e2e/**/*.mjs", "screens/**/*.mjs", "testing/**/*.mjs"],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Screen tests also hand functions to the browser, which run in the page.
    files: ["screens/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  layerRules(),
);
