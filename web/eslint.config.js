// Lint rules of the page: the recommended JavaScript and TypeScript rules,
// the rules of React hooks, and the layers of src/ (each folder imports only
// from the layers below it).

import path from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "eslint/config";
import js from "@eslint/js";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// The layers of src/, top first. A module imports from its own folder and
// from the layers below its own, never from a layer above it; folders that
// share a layer import nothing from each other. Every folder of src/ has its
// place here (a new folder is refused until it is given one).
const LAYERS = [
  ["app"],
  ["screens"],
  ["analysis"],
  ["widgets"],
  ["cloud"],
  ["design", "navigation", "worker"],
  ["i18n"],
  ["shell"],
  ["bindings"],
  ["lib"],
];

const SRC = fileURLToPath(new URL("./src/", import.meta.url));
const LEVEL = new Map(LAYERS.flatMap((names, level) => names.map((name) => [name, level])));

/**
 * Where a module sits: its folder below src/ and, inside screens/, its screen
 * area; null outside src/. `depth` is how many names a path needs below src/
 * to be inside a folder: 2 for the importing file (a file directly in src/ is
 * the entry module, bound by no layer), 1 for what it imports (a folder's
 * index is imported by the folder's name).
 */
function placeOf(file, depth) {
  const parts = path.relative(SRC, file).split(path.sep);
  if (parts[0] === ".." || path.isAbsolute(parts[0]) || parts.length < depth) return null;
  return { folder: parts[0], area: parts[0] === "screens" && parts.length > depth ? parts[1] : null };
}

/** Why importing `target` from `file` breaks the layers, or null when it does not. */
function layerBreach(file, target) {
  const from = placeOf(file, 2);
  const to = placeOf(target, 1);
  if (from === null || to === null) return null;
  for (const { folder } of [from, to]) {
    if (!LEVEL.has(folder)) return `src/${folder}/ has no place in the layers of eslint.config.js.`;
  }
  if (from.folder === to.folder) {
    return from.area !== null && to.area !== null && from.area !== to.area
      ? `A screen imports no other screen's modules (${from.area} → ${to.area}); move what two screens share down to analysis/ or widgets/.`
      : null;
  }
  const [here, there] = [LEVEL.get(from.folder), LEVEL.get(to.folder)];
  if (there > here) return null;
  return there === here
    ? `${from.folder}/ and ${to.folder}/ share a layer and import nothing from each other.`
    : `${from.folder}/ must not import from ${to.folder}/, a layer above it; move what both need down a layer.`;
}

// Checks every relative module name: static imports and re-exports, type
// imports, and dynamic import() calls.
const layersPlugin = {
  rules: {
    "downward-only": {
      meta: { type: "problem", schema: [] },
      create(context) {
        const check = (source) => {
          if (source?.type !== "Literal" || typeof source.value !== "string" || !source.value.startsWith(".")) return;
          const breach = layerBreach(context.filename, path.resolve(path.dirname(context.filename), source.value));
          if (breach !== null) context.report({ node: source, message: breach });
        };
        return {
          ImportDeclaration: (node) => check(node.source),
          ExportNamedDeclaration: (node) => check(node.source),
          ExportAllDeclaration: (node) => check(node.source),
          ImportExpression: (node) => check(node.source),
        };
      },
    },
  },
};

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
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { layers: layersPlugin },
    rules: { "layers/downward-only": "error" },
  },
);
