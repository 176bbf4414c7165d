import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider, translate } from "../i18n";
import { ActionBar, CompareBar, actionSegments, compareWidth, divergingWidth } from "./bars";
import { CardFaces, InlineCards } from "./cards";
import { SegmentedChoice } from "./choices";
import { formatMoney, formatMoneyCents, numberFormats } from "./format";
import { parseCards, positionLabel, workerTimeText } from "./labels";
import { LineChart, chartGeometry, niceStep } from "./LineChart";
import { actionMix, topLeak } from "./mixes";
import { Pager, pageWindow } from "./Pager";
import { RowLink, keyActivate, rowClick } from "./rows";
import { SignedNumber } from "./SignedNumber";

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

const en = numberFormats("en");
const viFormat = numberFormats("vi");
const tEn = (key: string, args?: Record<string, unknown>) => translate("en", key, args);

describe("number formats", () => {
  it.each([
    [-0.04, 1, "−0.0"],
    [0, 1, "0.0"],
    [2.345, 2, "+2.35"],
    [-1234.5, 0, "−1,235"],
    [12.06, 1, "+12.1"],
    [null, 1, "—"],
    [Number.NaN, 1, "—"],
  ])("signed(%s, %i) reads %j", (v, digits, text) => {
    expect(en.signed(v, digits)).toBe(text);
  });

  it("give exact decimals in the display language and a dash for a missing value", () => {
    expect([en.one(3), en.two(1234.5), en.int(2.5), en.one(undefined)]).toEqual(["3.0", "1,234.50", "3", "—"]);
    expect([viFormat.one(1234.5), viFormat.signed(-1.25, 2)]).toEqual(["1.234,5", "−1,25"]);
  });

  it.each([
    ["en", 1234, "USD", "$1,234"],
    ["en", -50.6, "USD", "-$51"],
    ["en", 1234, "US$", "US$ 1,234"],
    ["vi", 1234, "bad code", "bad code 1.234"],
    ["en", null, "USD", "—"],
    ["vi-VN", 1234, "USD", "1.234 US$"],
  ] as const)("formatMoney(%s, %s, %j) reads %j", (language, value, currency, text) => {
    expect(formatMoney(language, value, currency).replace(/\u00a0/g, " ")).toBe(text);
  });

  it.each([
    ["en", 10.8, "USD", "$10.80"],
    ["en", 25, "USD", "$25"],
    ["en", 999.99, "USD", "$999.99"],
    ["en", 1234.5, "USD", "$1,235"],
    ["en", -5076.95, "USD", "-$5,077"],
    ["en", 0.1 + 0.2, "USD", "$0.30"],
    ["en", 24.999, "USD", "$25"],
    ["en", -0.004, "USD", "$0"],
    ["en", -2.2, "EUR", "-€2.20"],
    ["en", 1500.4, "JPY", "¥1,500"],
    ["vi", 5.4, "USD", "5,40 US$"],
    ["en", 3.456, "bad code", "bad code 3.46"],
    ["en", undefined, "USD", "—"],
  ] as const)("formatMoneyCents(%s, %s, %j) reads %j", (language, value, currency, text) => {
    expect(formatMoneyCents(language, value, currency).replace(/\u00a0/g, " ")).toBe(text);
  });

  it("keep the cents format apart from the whole one", () => {
    expect([en.money(10.8), en.cents(10.8), en.money(10.8), en.cents(10)]).toEqual(["$11", "$10.80", "$11", "$10"]);
  });
});

describe("SignedNumber", () => {
  it.each([
    [-0.04, "num neg", "−0.0"],
    [1e-10, "num", "+0.0"],
    [3, "num pos", "+3.0"],
    [undefined, "num", "—"],
  ])("of %s has class %j", (v, cls, text) => {
    const { container } = render(<SignedNumber v={v} suffix=" bb" />);
    const span = container.querySelector("span")!;
    expect(span.className).toBe(cls);
    expect(span.textContent).toBe(`${text} bb`);
  });
});

describe("cards", () => {
  it("read ranks and suits, with T as 10, and ignore one-character tokens", () => {
    expect(parseCards(" Th  9s x Ad ")).toEqual([
      { rank: "10", suit: "h", glyph: "♥" },
      { rank: "9", suit: "s", glyph: "♠" },
      { rank: "A", suit: "d", glyph: "♦" },
    ]);
  });

  it("show inline with a class per suit, or a dash without cards", () => {
    const { container, rerender } = render(<InlineCards cards="Th 9s" />);
    const cards = [...container.querySelectorAll(".icards .icard")];
    expect(cards.map((c) => [c.className, c.textContent])).toEqual([
      ["icard h", "10♥"],
      ["icard s", "9♠"],
    ]);
    rerender(<InlineCards cards="" />);
    expect(container.textContent).toBe("—");
    expect(container.querySelector(".faint")).not.toBeNull();
  });

  it("show faces followed by face-down backs", () => {
    const { container } = render(<CardFaces cards="Kc Qd" size="sm" hidden={2} />);
    expect([...container.querySelectorAll(".pcard")].map((c) => c.className)).toEqual([
      "pcard sm c",
      "pcard sm d",
      "pcard sm back",
      "pcard sm back",
    ]);
  });
});

describe("labels", () => {
  it.each([
    ["UTG1", "UTG+1"],
    ["UTG2", "UTG+2"],
    ["BTN", "BTN"],
    ["MP", "MP"],
    [null, "—"],
    ["", "—"],
  ])("position %j reads %j", (code, label) => {
    expect(positionLabel(code)).toBe(label);
  });

  it("turn the worker's time into a date the parser reads", () => {
    expect(workerTimeText("2026-03-10 18:40:00")).toBe("2026-03-10T18:40:00");
    expect(workerTimeText("")).toBeNull();
  });
});

describe("line chart", () => {
  it.each([
    [0, 1],
    [-3, 1],
    [1, 1],
    [1.25, 2],
    [2.2, 2.5],
    [9.25, 10],
    [0.3, 0.5],
    [420, 500],
  ])("niceStep(%s) is %s", (x, step) => {
    expect(niceStep(x)).toBeCloseTo(step, 12);
  });

  it.each([
    [[0, 37], 10, [0, 10, 20, 30, 40]],
    [[-3, 2], 2, [-4, -2, 0, 2]],
    [[0, 0], 0.25, [0, 0.25, 0.5, 0.75, 1]],
    [[5, 5], 2, [0, 2, 4, 6]],
  ])("values %j give the step %s and the grid %j", (values, step, grid) => {
    const geometry = chartGeometry([{ key: "a", label: "A", cls: "net", values }], 220, false)!;
    expect(geometry.step).toBe(step);
    expect(geometry.grid.map((g) => g.value)).toEqual(grid);
  });

  it("spans the box: the top grid line at the top padding, the bottom one above the bottom padding", () => {
    const geometry = chartGeometry([{ key: "a", label: "A", cls: "net", values: [0, 10, 37] }], 220, true)!;
    expect(geometry.grid[0].y).toBe(220 - 24);
    expect(geometry.grid.at(-1)!.y).toBe(12);
    expect(geometry.lines[0].points).toBe("56.0,196.0 522.0,150.0 988.0,25.8");
  });

  it("draws a single value at x = 56 and nothing without values", () => {
    const single = chartGeometry([{ key: "a", label: "A", cls: "net", values: [4] }], 100, false)!;
    expect(single.lines[0].points.startsWith("56.0,")).toBe(true);
    expect(chartGeometry([{ key: "a", label: "A", cls: "net", values: [null] }], 100, false)).toBeNull();
  });

  it("renders one line per series, the x labels and a legend, labelled by its series", () => {
    const { container } = render(
      <LineChart
        series={[
          { key: "net", label: "Won", cls: "net", values: [0, 5, -2] },
          { key: "ev", label: "All-in EV", cls: "ev", values: [0, 1] },
        ]}
        xLabels={["03/01", "03/10"]}
      />,
    );
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe("Won / All-in EV");
    expect(container.querySelectorAll("polyline")).toHaveLength(2);
    expect(container.querySelector("polyline.ev")!.getAttribute("points")).toBe("56.0,150.0 522.0,127.0");
    expect(container.querySelector("line.zero")).not.toBeNull();
    expect([...container.querySelectorAll("text")].map((t) => t.textContent)).toContain("03/10");
    expect(container.querySelector(".chart-legend")!.textContent).toBe("WonAll-in EV");
  });
});

describe("bars", () => {
  it.each([
    [0, 100, 1.5],
    [250, 100, 100],
    [30, 60, 50],
    [null, 100, 1.5],
  ])("compare bar of %s with max %s is %s %% wide", (value, max, width) => {
    expect(compareWidth(value, max)).toBe(width);
  });

  it("draws the pool bar only when a pool value is given", () => {
    const { container, rerender } = render(<CompareBar value={20} />);
    expect(container.querySelectorAll(".compare-fill")).toHaveLength(1);
    rerender(<CompareBar value={20} pool={35} tone="good" />);
    expect(container.querySelectorAll(".compare-fill")).toHaveLength(2);
    expect((container.querySelector(".compare-fill.good") as HTMLElement).style.width).toBe("20%");
  });

  it.each([
    [5, 10, 25],
    [-30, 10, 50],
    [null, 10, 0],
    [5, 0, 0],
  ])("diverging bar of %s with max %s is %s %% wide", (v, max, width) => {
    expect(divergingWidth(v, max)).toBe(width);
  });

  it("stacks the counts above 0 in the order raise, call, check, fold", () => {
    const cell = { r: 5, c: 0, x: 2, f: 13, n: 20 };
    expect(actionSegments(cell)).toEqual([
      { action: "raise", share: 25 },
      { action: "check", share: 10 },
      { action: "fold", share: 65 },
    ]);
    render(
      <I18nProvider locale="en">
        <ActionBar cell={cell} />
      </I18nProvider>,
    );
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe("Raise 25.0% · Check 10.0% · Fold 65.0% · n=20");
  });
});

describe("mixes", () => {
  it("write each action's share, then all-in, then n", () => {
    const whole = (v: number) => String(Math.round(v));
    expect(actionMix({ r: 1, c: 2, x: 0, f: 0, allin: 1, n: 3 }, whole, tEn)).toBe(
      "Raise 33% · Call 67% · All-in 33% · n=3",
    );
    expect(actionMix({ r: 2, n: 0 }, whole, tEn)).toBe("Raise 0% · n=0");
  });

  it("pick the most severe high or low leak, the one with more hands on a tie", () => {
    const leaks = [
      { id: "a", status: "ok", severity: 9, n: 100 },
      { id: "b", status: "high", severity: 3, n: 40 },
      { id: "c", status: "low", severity: 3, n: 80 },
      { id: "d", status: "high", severity: 2, n: 500 },
    ];
    expect(topLeak(leaks)?.id).toBe("c");
    expect(topLeak([{ status: "ok", severity: 1 }])).toBeNull();
    expect(topLeak(undefined)).toBeNull();
  });
});

describe("pages", () => {
  it.each([
    [0, 0, 50, { pages: 1, at: 0, from: 0, to: 0 }],
    [50, 0, 50, { pages: 1, at: 0, from: 0, to: 50 }],
    [51, 1, 50, { pages: 2, at: 1, from: 50, to: 51 }],
    [120, 9, 50, { pages: 3, at: 2, from: 100, to: 120 }],
    [120, -1, 50, { pages: 3, at: 0, from: 0, to: 50 }],
    [7, 1, 3, { pages: 3, at: 1, from: 3, to: 6 }],
  ])("total %i, page %i, size %i → %j", (total, page, size, window) => {
    expect(pageWindow(total, page, size)).toEqual(window);
  });

  it("the pager shows the range and moves a page; it is hidden for a single page", () => {
    const onPage = vi.fn();
    const { container, rerender } = render(<Pager total={120} page={0} onPage={onPage} />);
    expect(screen.getByRole("navigation", { name: "Pages" }).textContent).toContain("1–50 of 120");
    expect((screen.getByRole("button", { name: "Previous page" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Next page" }));
    expect(onPage).toHaveBeenCalledWith(1);
    rerender(<Pager total={120} page={2} onPage={onPage} />);
    expect((screen.getByRole("button", { name: "Next page" }) as HTMLButtonElement).disabled).toBe(true);
    rerender(<Pager total={50} page={0} onPage={onPage} />);
    expect(container.textContent).toBe("");
  });
});

describe("clickable rows", () => {
  function Table() {
    return (
      <table>
        <tbody>
          <tr {...rowClick("#/hands/42")} data-testid="row">
            <td>
              <RowLink href="#/hands/42" label="Open hand 42" />
            </td>
            <td>cells</td>
          </tr>
        </tbody>
      </table>
    );
  }

  it("open the row's link when the row is clicked", () => {
    render(<Table />);
    fireEvent.click(screen.getByText("cells"));
    expect(window.location.hash).toBe("#/hands/42");
  });

  it("keep the link's own click from reaching the row, and open it with Space", () => {
    const onRow = vi.fn();
    render(
      <div onClick={onRow}>
        <RowLink href="#/players/7" label="Open">
          <b>7</b>
        </RowLink>
      </div>,
    );
    const link = screen.getByRole("link", { name: "Open" });
    fireEvent.click(link);
    expect(onRow).not.toHaveBeenCalled();
    fireEvent.keyDown(link, { key: " " });
    expect(window.location.hash).toBe("#/players/7");
  });

  it("make an element a tab stop activated by click, Enter and Space", () => {
    const action = vi.fn();
    render(<div {...keyActivate(action)}>spot</div>);
    const element = screen.getByText("spot");
    expect(element.tabIndex).toBe(0);
    fireEvent.click(element);
    fireEvent.keyDown(element, { key: "Enter" });
    fireEvent.keyDown(element, { key: " " });
    fireEvent.keyDown(element, { key: "a" });
    expect(action).toHaveBeenCalledTimes(3);
  });
});

describe("SegmentedChoice", () => {
  it("checks the current value and reports the chosen one", () => {
    const onChange = vi.fn();
    render(
      <SegmentedChoice
        label="Details"
        value="preflop"
        options={[
          { value: "preflop", label: "Preflop" },
          { value: "postflop", label: "Postflop" },
        ]}
        onChange={onChange}
      />,
    );
    expect(screen.getByRole("radio", { name: "Preflop" }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByRole("radio", { name: "Postflop" }));
    expect(onChange).toHaveBeenCalledWith("postflop");
  });

  it("is one tab stop whose arrow keys choose the next and previous option, wrapping around", () => {
    const onChange = vi.fn();
    const options = [
      { value: 1, label: "One" },
      { value: 2, label: "Two" },
      { value: 3, label: "Three" },
    ];
    render(<SegmentedChoice label="Count" value={1} options={options} onChange={onChange} />);
    expect(screen.getAllByRole("radio").map((radio) => radio.tabIndex)).toEqual([0, -1, -1]);
    const group = screen.getByRole("radiogroup", { name: "Count" });
    fireEvent.keyDown(group, { key: "ArrowLeft" });
    expect(onChange).toHaveBeenLastCalledWith(3);
    expect(document.activeElement).toBe(screen.getByRole("radio", { name: "Three" }));
    fireEvent.keyDown(group, { key: "ArrowDown" });
    expect(onChange).toHaveBeenLastCalledWith(2);
  });
});
