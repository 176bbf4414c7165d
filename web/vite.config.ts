/// <reference types="vitest/config" />
import { readFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { buildNumberFromVersion } from "./src/app/version.ts";

// The release version lives in the packaged settings; the page gets it and
// the build number derived from it as compile-time constants.
function readAppVersion(): string {
  const settingsPath = fileURLToPath(new URL("../config/feltcompass.json", import.meta.url));
  const settings = JSON.parse(readFileSync(settingsPath, "utf8")) as {
    identity?: { version?: unknown };
  };
  const version = settings.identity?.version;
  if (typeof version !== "string") {
    throw new Error(`${settingsPath}: identity.version is missing or not a string`);
  }
  return version;
}

// Font style sheets may name a ".woff" file as a fallback after the WOFF2
// source. The web view reads WOFF2, so the fallback files are left out of
// the output (only ".woff2" files are shipped).
function dropWoffFallbacks(): Plugin {
  return {
    name: "feltcompass:drop-woff-fallbacks",
    apply: "build",
    generateBundle(_options, bundle) {
      for (const fileName of Object.keys(bundle)) {
        if (fileName.endsWith(".woff")) {
          delete bundle[fileName];
        }
      }
    },
  };
}

const appVersion = readAppVersion();
const buildNumber = buildNumberFromVersion(appVersion);

export default defineConfig({
  base: "/",
  plugins: [react(), dropWoffFallbacks()],
  define: {
    __APP_VERSION__: JSON.stringify(appVersion),
    __APP_BUILD_NUMBER__: JSON.stringify(buildNumber),
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    // Every font and image stays a file of its own.
    assetsInlineLimit: 0,
    // The page keeps one style sheet, linked from the entry page, also for
    // the screens whose code loads on first use.
    cssCodeSplit: false,
    sourcemap: false,
    modulePreload: true,
    rollupOptions: {
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  server: {
    host: "127.0.0.1",
    port: 1420,
    strictPort: true,
    // Outside the desktop shell the page reaches the stand-in worker through
    // the development bridge (npm run dev:bridge).
    proxy: {
      "/bridge": { target: "http://127.0.0.1:1421" },
    },
  },
  test: {
    // Limits only stop a test that hangs; a busy machine must not fail a test by being slow.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Each test file still gets its own module graph, globals and
    // environment, in a fresh VM context of a long-lived worker. The default
    // pools start a new worker per file, which loaded and compiled jsdom,
    // React and the test libraries again for every file: most of the run's
    // time. Values made by Node's own modules come from outside the context,
    // so an instanceof check against the context's globals fails on them.
    // Measured on two cores from a fresh install: "threads" and "forks" take
    // about three times this pool's CPU time, "vmForks" the same; shared
    // modules ("threads" without isolation), the dependency optimizer and a
    // larger young generation for the garbage collector saved nothing.
    pool: "vmThreads",
    // The default leaves a core to the main process, which on a two-core
    // machine runs one file at a time.
    maxWorkers: Math.max(2, availableParallelism() - 1),
    // Only the files that draw components get jsdom. A logic test that needs
    // the browser's globals says so with a "// @vitest-environment jsdom"
    // first line.
    projects: [
      {
        extends: true,
        test: {
          name: "components",
          include: ["src/**/*.test.tsx"],
          environment: "jsdom",
          setupFiles: ["src/testLanguages.ts", "src/testSetup.ts"],
        },
      },
      {
        extends: true,
        test: {
          name: "logic",
          include: ["src/**/*.test.ts"],
          environment: "node",
          setupFiles: ["src/testLanguages.ts"],
        },
      },
    ],
  },
});
