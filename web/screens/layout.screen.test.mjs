// Screen test of the main screens' layout on the stand-in worker's demo
// analysis: at the main window's size and at its smallest size no screen
// scrolls sideways, neither the document nor the main area, and every figure
// fits its box, in either language; at the smallest size every drop-down
// also shows its choice whole. Screenshots:
// test-artifacts/screens/layout-<screen>-<language>.png and
// test-artifacts/screens/smallest-<screen>-<language>.png.
//
//   cd web && npm run test:screens

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { SMALLEST_VIEWPORT, TEST_MS, openPage, settled, sharedBrowser, shoot, withStack } from "./harness.mjs";

const browser = sharedBrowser();

/** The main screens: a name, the hash, and what shows once the screen has its data. */
const SCREENS = [
  ["overview", "#/overview", ".main h1"],
  ["hands", "#/hands", ".hd-table tbody tr"],
  ["reports", "#/reports", ".main h1"],
  ["actionprofit", "#/actionprofit", ".main h1"],
  ["icm", "#/icm", ".main h1"],
  ["range", "#/range", ".rg-hero .rgrid"],
  ["range-charts", "#/range?view=charts", ".rg-compare"],
  ["players", "#/players", ".main h1"],
  ["ainotes", "#/ainotes", ".main h1"],
  ["tournaments", "#/tournaments", ".main h1"],
  ["aof", "#/aof", ".main h1"],
  ["collect", "#/collect", ".main h1"],
  ["zip", "#/collect/zip", ".main h1"],
  ["accounts", "#/accounts", ".main h1"],
  ["library", "#/library", ".main h1"],
  ["help", "#/help", ".main h1"],
  ["settings", "#/settings", ".main h1"],
];

/** How far the document and the main area scroll sideways (0 when they don't). */
async function sidewaysOverflow(page) {
  return page.evaluate(() => {
    const doc = document.scrollingElement ?? document.documentElement;
    const main = document.querySelector("main");
    return {
      document: doc.scrollWidth - doc.clientWidth,
      main: main === null ? 0 : main.scrollWidth - main.clientWidth,
    };
  });
}

/** The figures: numbers in text and tables, and the values of the figure tiles and strips. */
const FIGURES = ".num, .strip-value, .stat .v, .lib-cell-value";

/**
 * The figures of the main area that don't show whole, with by how much: one
 * wider than its own box spills over its neighbours or is cut off, and one
 * reaching past the sides of the nearest box that clips or scrolls sideways
 * (a card, a table's frame) is cut off there. An inline figure is measured
 * by the box that holds its line.
 */
async function spilledFigures(page) {
  return page.evaluate((selector) => {
    const clips = (element) => getComputedStyle(element).overflowX !== "visible";
    const spilled = new Map();
    for (const figure of document.querySelectorAll(`main :is(${selector})`)) {
      if (figure.closest(".sr-only") !== null || figure.getClientRects().length === 0) continue;
      let box = figure;
      while (getComputedStyle(box).display === "inline") box = box.parentElement;
      const scrolls = ["auto", "scroll"].includes(getComputedStyle(box).overflowX);
      let over = scrolls ? 0 : box.scrollWidth - box.clientWidth;
      let frame = box.parentElement;
      while (frame.tagName !== "MAIN" && !clips(frame)) frame = frame.parentElement;
      if (frame.tagName !== "MAIN") {
        const { left, right } = figure.getBoundingClientRect();
        const inside = frame.getBoundingClientRect().left + frame.clientLeft;
        over = Math.max(over, inside - left, right - (inside + frame.clientWidth));
      }
      const text = figure.textContent.trim();
      if (over > 1) spilled.set(text, Math.max(spilled.get(text) ?? 0, Math.round(over)));
    }
    return [...spilled].map(([text, over]) => `${text} (${over} px)`);
  }, FIGURES);
}

/** The chosen values of the main area's drop-downs that don't show whole, with by how much. */
async function clippedChoices(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("main select")]
      .filter((select) => select.getClientRects().length > 0)
      .map((select) => {
        const style = getComputedStyle(select);
        const text = document.createElement("span");
        text.style.font = style.font;
        text.style.letterSpacing = style.letterSpacing;
        text.style.whiteSpace = "pre";
        text.style.position = "absolute";
        text.textContent = select.selectedOptions[0]?.textContent ?? "";
        document.body.append(text);
        const wanted = text.getBoundingClientRect().width;
        text.remove();
        const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return [text.textContent, Math.round(wanted - room)];
      })
      .filter(([, over]) => over > 0)
      .map(([text, over]) => `${text} (${over} px)`),
  );
}

/** The cells of the tables' last body rows that draw a bottom border (a table ends with its card's edge). */
async function lastRowBorders(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("main :is(.table, .dtable) > tbody > tr:last-child > *")]
      .filter((cell) => getComputedStyle(cell).borderBottomWidth !== "0px")
      .map((cell) => cell.textContent.trim()),
  );
}

/**
 * How the overview's focus card lays out its parts: the share of the card's
 * width its value line takes, and whether its parts follow each other downwards.
 */
async function focusCardLayout(page) {
  return page.evaluate(() => {
    const card = document.querySelector(".ov-focus");
    if (card === null) return null;
    const parts = [...card.children].map((part) => part.getBoundingClientRect());
    const text = card.querySelector(".ov-focus-text, .ov-focus-title");
    return {
      textShare: Math.round((100 * text.getBoundingClientRect().width) / card.clientWidth) >= 60,
      inLines: parts.every((box, i) => i === 0 || box.top >= parts[i - 1].bottom - 1),
    };
  });
}

/** Whether the dealer button of the hand shown shows whole: nothing covers its middle or its edges. */
async function dealerShown(page) {
  return page.evaluate(() => {
    const dealer = document.querySelector(".hd-dealer");
    const box = dealer.getBoundingClientRect();
    const inset = 3;
    const points = [
      [box.left + box.width / 2, box.top + box.height / 2],
      [box.left + inset, box.top + box.height / 2],
      [box.right - inset, box.top + box.height / 2],
      [box.left + box.width / 2, box.top + inset],
      [box.left + box.width / 2, box.bottom - inset],
    ];
    return points.every(([x, y]) => dealer.contains(document.elementFromPoint(x, y)));
  });
}

/** Checks the screen shown now, under `name`, and keeps its picture. */
async function checkScreen(page, name, ready) {
  await settled(page, ready);
  await page.evaluate(() => document.fonts.ready);
  assert.deepEqual(await sidewaysOverflow(page), { document: 0, main: 0 }, `${name} scrolls sideways`);
  assert.deepEqual(await spilledFigures(page), [], `${name}: figures spill out of their boxes`);
  assert.deepEqual(await lastRowBorders(page), [], `${name}: a table's last row draws a border`);
  const focus = await focusCardLayout(page);
  if (focus !== null)
    assert.deepEqual(focus, { textShare: true, inLines: true }, `${name}: the focus card reads in lines`);
  await shoot(page, `layout-${name}`);
}

/**
 * Checks that the screen shown now, under `name`, doesn't scroll sideways,
 * keeps its picture, and answers what it cuts off: the figures that spill
 * out of their boxes and the drop-downs' chosen values that don't show whole.
 */
async function cutOff(page, name, ready) {
  await settled(page, ready);
  await page.evaluate(() => document.fonts.ready);
  assert.deepEqual(await sidewaysOverflow(page), { document: 0, main: 0 }, `${name} scrolls sideways`);
  await shoot(page, `smallest-${name}`);
  return [...(await spilledFigures(page)), ...(await clippedChoices(page))];
}

/** Opens the first hand of the hands list. */
async function openFirstHand(page, stack) {
  await page.goto(`${stack.baseUrl}/#/hands`);
  await settled(page, ".hd-table tbody tr a.row-open");
  await page.locator(".hd-table tbody tr a.row-open").first().click();
  await page.waitForFunction(() => /^#\/hands\/[^?]+/.test(location.hash));
}

/** Opens the first opponent of the opponents list. */
async function openFirstOpponent(page, stack) {
  await page.goto(`${stack.baseUrl}/#/players`);
  await settled(page, ".main tbody tr");
  await page.locator(".main tbody tr").first().click();
  await page.waitForFunction(() => /^#\/players\/[^?]+/.test(location.hash));
}

/** The languages, each with the theme it is looked at in. */
const LANGUAGES = [
  ["en", "en-US", "light"],
  ["vi", "vi-VN", "dark"],
];

describe("layout", () => {
  for (const [language, locale, colorScheme] of LANGUAGES) {
    it(
      `no main screen scrolls sideways or spills a figure at the window's size (${language})`,
      { timeout: TEST_MS * 2 },
      async () => {
        await withStack({ scenario: "connected" }, async (stack) => {
          const page = await openPage(browser(), stack, { hash: "#/overview", locale, colorScheme });
          for (const [name, hash, ready] of SCREENS) {
            await page.goto(`${stack.baseUrl}/${hash}`);
            await checkScreen(page, `${name}-${language}`, ready);
          }
          await openFirstHand(page, stack);
          await checkScreen(page, `hand-${language}`, ".hd-table-box");
          // The dealer button shows whole on every table, whichever seat has it.
          for (let step = 0; step < 6; step += 1) {
            const hand = await page.evaluate(() => location.hash);
            await settled(page, ".hd-table-box .hd-dealer");
            assert.ok(await dealerShown(page), `the dealer button of ${hand} is covered`);
            await page.locator(".hd-nav button").last().click();
            await page.waitForFunction((shown) => location.hash !== shown, hand);
          }
          await openFirstOpponent(page, stack);
          await checkScreen(page, `player-${language}`, ".main h1");
          assert.deepEqual(page.failures, [], "the pages ran without errors");
          await page.context().close();
        });
      },
    );
  }

  for (const [language, locale, colorScheme] of LANGUAGES) {
    it(
      `every figure and choice shows whole at the window's smallest size (${language})`,
      { timeout: TEST_MS * 2 },
      async () => {
        await withStack({ scenario: "connected" }, async (stack) => {
          const page = await openPage(browser(), stack, {
            hash: "#/overview",
            locale,
            colorScheme,
            viewport: SMALLEST_VIEWPORT,
          });
          const cut = {};
          const check = async (name, ready) => {
            const found = await cutOff(page, `${name}-${language}`, ready);
            if (found.length > 0) cut[name] = found;
          };
          for (const [name, hash, ready] of SCREENS) {
            await page.goto(`${stack.baseUrl}/${hash}`);
            await check(name, ready);
          }
          await openFirstHand(page, stack);
          await check("hand", ".hd-table-box");
          await openFirstOpponent(page, stack);
          await check("player", ".main h1");
          assert.deepEqual(cut, {}, `figures or choices cut off: ${JSON.stringify(cut, null, 1)}`);
          assert.deepEqual(page.failures, [], "the pages ran without errors");
          await page.context().close();
        });
      },
    );
  }
});
