// How long each analysis screen takes from the route change to its content
// shown (first visit in a fresh page, and a revisit), median of 5, and how
// many elements it draws once settled; on the stand-in worker's demo data,
// in the screen tests' stack (Debian's Chromium without a GPU).
//
//   cd web && node bench/screens.mjs

// Node's console, and the page's objects in the functions handed to the browser.
/* global console, document, location, performance, requestAnimationFrame */

import { launchBrowser, openPage, settled, startStack } from "../screens/harness.mjs";

// Route and the class of its page.
const SCREENS = [
  ["overview", "ov-page"],
  ["hands", "hands-page"],
  ["reports", "rp-page"],
  ["range", "rg-page"],
  ["tournaments", "tn-page"],
  ["aof", "aof-page"],
  ["icm", "icm-page"],
  ["players", "players-page"],
  ["actionprofit", "ap-page"],
];
const RUNS = 5;
// A screen away from the analysis screens to start from.
const START = "#/settings";

/** Milliseconds from setting the route to the first frame after the screen shows its content. */
function visit(page, route, pageClass) {
  return page.evaluate(
    ([hash, selector]) =>
      new Promise((resolve) => {
        const start = performance.now();
        location.hash = hash;
        const check = () => {
          const shown = document.querySelector(selector) !== null;
          const waiting = document.querySelector(".an-loading, .is-busy, [aria-busy=true]") !== null;
          if (shown && !waiting) requestAnimationFrame(() => resolve(performance.now() - start));
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    [`#/${route}`, `main .${pageClass}`],
  );
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const stack = await startStack({ scenario: "connected" });
const browser = await launchBrowser();
try {
  const rows = [];
  for (const [route, pageClass] of SCREENS) {
    const first = [];
    const again = [];
    let elements = 0;
    for (let run = 0; run < RUNS; run += 1) {
      const page = await openPage(browser, stack, { hash: START });
      await page.locator("main h1").first().waitFor();
      first.push(await visit(page, route, pageClass));
      elements = await page.evaluate(() => document.querySelector("main")?.querySelectorAll("*").length ?? 0);
      await page.evaluate((hash) => (location.hash = hash), START);
      await settled(page, "main h1");
      again.push(await visit(page, route, pageClass));
      await page.context().close();
    }
    rows.push({ route, first: Math.round(median(first)), revisit: Math.round(median(again)), elements });
  }
  console.log("screen".padEnd(14), "first ms".padStart(9), "revisit ms".padStart(11), "elements".padStart(9));
  for (const { route, first, revisit, elements } of rows) {
    console.log(
      route.padEnd(14),
      String(first).padStart(9),
      String(revisit).padStart(11),
      String(elements).padStart(9),
    );
  }
} finally {
  await browser.close();
  await stack.stop();
}
