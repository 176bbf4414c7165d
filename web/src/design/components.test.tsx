import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Info } from "lucide-react";
import { Banner, bannerRole } from "./Banner";
import { BrandMark, BrandName } from "./Brand";
import { KeyValue } from "./KeyValue";
import { LabelledSelect } from "./LabelledSelect";
import { PageHeader } from "./PageHeader";
import { Stat } from "./Stat";
import { I18nProvider } from "../i18n";
import { StepTimeline } from "./StepTimeline";
import type { AnyTone } from "./tone";

afterEach(cleanup);

const MARKUP = '<b>bold</b> <img src=x onerror="alert(1)">';

describe("Banner", () => {
  it.each<[AnyTone, string, string]>([
    ["good", "banner good", "status"],
    ["accent", "banner accent", "status"],
    ["warn", "banner warn", "alert"],
    ["crit", "banner crit", "alert"],
    ["neutral", "banner", "status"],
    [undefined, "banner", "status"],
  ])("tone %s has class %j and role %s", (tone, className, role) => {
    const { container } = render(<Banner tone={tone}>text</Banner>);
    const banner = container.firstElementChild as HTMLElement;
    expect(banner.className).toBe(className);
    expect(banner.getAttribute("role")).toBe(role);
    expect(bannerRole(tone)).toBe(role);
  });

  it("shows the icon, the text and the action in that order, plus extra classes", () => {
    const { container } = render(
      <Banner tone="warn" icon={<Info />} action={<button type="button">Go</button>} className="safari-in-use">
        Hello
      </Banner>,
    );
    const banner = container.firstElementChild as HTMLElement;
    expect(banner.className).toBe("banner warn safari-in-use");
    expect([...banner.children].map((child) => child.className)).toEqual([
      "banner-icon",
      "banner-text",
      "banner-action",
    ]);
    expect(banner.querySelector(".banner-icon")?.getAttribute("aria-hidden")).toBe("true");
    expect(screen.getByRole("button", { name: "Go" })).toBeTruthy();
  });

  it("leaves out the icon and action slots when not given", () => {
    const { container } = render(<Banner>Only text</Banner>);
    expect(container.querySelector(".banner-icon")).toBeNull();
    expect(container.querySelector(".banner-action")).toBeNull();
    expect(container.querySelector(".banner-text")?.textContent).toBe("Only text");
  });
});

describe("text props are rendered as text", () => {
  it.each([
    ["Banner", <Banner tone="crit">{MARKUP}</Banner>],
    ["PageHeader", <PageHeader title={MARKUP} subtitle={MARKUP} crumbs={[{ label: MARKUP }]} />],
    ["Stat", <Stat label={MARKUP} value={MARKUP} hint={MARKUP} />],
    ["KeyValue", <KeyValue label={MARKUP} value={MARKUP} />],
  ])("%s", (_name, element) => {
    const { container } = render(element);
    expect(container.querySelector("b, img")).toBeNull();
    expect(container.textContent).toContain(MARKUP);
  });
});

describe("PageHeader", () => {
  it("shows the title as the first-level heading, with subtitle and actions", () => {
    const { container } = render(
      <PageHeader title="Hands" subtitle="All accounts" actions={<button type="button">Reload</button>} />,
    );
    const header = container.querySelector("header.page-head");
    expect(header).not.toBeNull();
    const heading = screen.getByRole("heading", { level: 1 });
    expect(heading.textContent).toBe("Hands");
    expect(heading.className).toBe("title");
    expect(header?.querySelector(".subtitle")?.textContent).toBe("All accounts");
    expect(header?.querySelector(".actions")?.textContent).toBe("Reload");
    expect(header?.querySelector(".crumbs")).toBeNull();
  });

  it("leaves out the subtitle and actions when not given", () => {
    const { container } = render(<PageHeader title="Settings" />);
    expect(container.querySelector(".subtitle")).toBeNull();
    expect(container.querySelector(".actions")).toBeNull();
  });

  it("links the crumbs, separates them and marks the last as the current page", () => {
    const back = vi.fn();
    const { container } = render(
      <PageHeader
        title="Hand 42"
        crumbs={[{ label: "Collect", onClick: back }, { label: "Hands", href: "#/hands?page=2" }, { label: "Hand 42" }]}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Collect" }));
    expect(back).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("link", { name: "Hands" }).getAttribute("href")).toBe("#/hands?page=2");
    const crumbs = container.querySelector(".crumbs") as HTMLElement;
    expect(crumbs.querySelectorAll(".crumb-sep")).toHaveLength(2);
    expect(crumbs.querySelector('[aria-current="page"]')?.textContent).toBe("Hand 42");
  });
});

describe("Stat and KeyValue", () => {
  it("Stat shows label, value and hint in their parts", () => {
    const { container } = render(<Stat label="Imported" value="1,204" hint="3 waiting" />);
    const stat = container.querySelector(".stat") as HTMLElement;
    expect([...stat.children].map((child) => [child.className, child.textContent])).toEqual([
      ["l", "Imported"],
      ["v", "1,204"],
      ["h", "3 waiting"],
    ]);
  });

  it("Stat has no hint part without a hint", () => {
    const { container } = render(<Stat label="Imported" value={0} />);
    expect(container.querySelector(".h")).toBeNull();
    expect(container.querySelector(".v")?.textContent).toBe("0");
  });

  it("KeyValue shows the label and the value", () => {
    const { container } = render(<KeyValue label="Hands" value={<span className="st-warn">12</span>} />);
    const row = container.querySelector(".kv") as HTMLElement;
    expect(row.querySelector(".k")?.textContent).toBe("Hands");
    expect(row.querySelector(".v .st-warn")?.textContent).toBe("12");
  });
});

describe("LabelledSelect", () => {
  const options = [
    ["", "Any"],
    ["20-40", "20–40 bb"],
  ] as const;

  it.each([
    ["shown beside the list", "section-label", 1],
    ["only read out", undefined, 0],
  ])("names the list by its label %s and answers the chosen value", (_how, labelClassName, shownLabels) => {
    const onChange = vi.fn();
    const { container } = render(
      <LabelledSelect
        label="Stack"
        value=""
        options={options}
        onChange={onChange}
        labelClassName={labelClassName}
        className="group"
      />,
    );
    const select = screen.getByLabelText("Stack");
    expect(select.tagName).toBe("SELECT");
    expect(container.querySelectorAll("label.group > span.section-label")).toHaveLength(shownLabels);
    expect([...select.querySelectorAll("option")].map((o) => o.textContent)).toEqual(["Any", "20–40 bb"]);
    fireEvent.change(select, { target: { value: "20-40" } });
    expect(onChange).toHaveBeenCalledWith("20-40");
  });
});

describe("StepTimeline", () => {
  function steps(container: HTMLElement) {
    return [...container.querySelectorAll("li")].map((li) => ({
      step: li.getAttribute("data-step"),
      className: li.className,
      current: li.getAttribute("aria-current"),
      line: li.querySelector(".step-line") !== null,
      icon: li.querySelector("svg")?.getAttribute("class") ?? "",
      label: li.querySelector(".step-label")?.textContent,
    }));
  }

  it("shows every stage in order with its status, icon and label, and names itself", () => {
    const { container } = render(
      <StepTimeline timeline={{ discover: "done", download: "active", validate: "pending", audit: "bogus" }} />,
    );
    const list = screen.getByRole("list", { name: "Activity" });
    expect(list.tagName).toBe("OL");
    expect(list.className).toBe("card flush timeline");
    const rows = steps(container);
    expect(rows.map((row) => [row.step, row.label])).toEqual([
      ["discover", "Find entries"],
      ["download", "Download ZIPs"],
      ["validate", "Check files"],
      ["verify_map", "Verify & map names"],
      ["import", "Import"],
      ["audit", "Final audit"],
      ["analysis", "Build analysis"],
    ]);
    expect(rows.map((row) => row.className)).toEqual([
      "step done",
      "step active",
      "step pending",
      "step pending",
      "step pending",
      "step pending",
      "step pending",
    ]);
    expect(rows.map((row) => row.current)).toEqual([null, "step", null, null, null, null, null]);
    expect(rows.map((row) => row.line)).toEqual([false, true, true, true, true, true, true]);
    expect(rows[0]?.icon).toContain("lucide-circle-check");
    expect(rows[1]?.icon).toContain("lucide-loader-circle");
    expect(rows[1]?.icon).toContain("spin");
    expect(rows[2]?.icon).toContain("lucide-circle-dashed");
  });

  it("speaks the page's language", () => {
    render(
      <I18nProvider locale="vi">
        <StepTimeline timeline={{}} aof="pending" />
      </I18nProvider>,
    );
    const list = screen.getByRole("list", { name: "Hoạt động" });
    expect(list.querySelector('[data-step="aof"] .step-label')?.textContent).toBe("All-in or Fold");
  });

  it.each([
    ["active", "step active"],
    ["done", "step done"],
    ["pending", "step pending"],
  ] as const)("puts an aof step with status %s right after validate", (status, className) => {
    const { container } = render(<StepTimeline timeline={null} aof={status} />);
    const rows = steps(container);
    expect(rows).toHaveLength(8);
    expect(rows[2]?.step).toBe("validate");
    expect(rows[3]).toMatchObject({ step: "aof", className, label: "All-in or Fold" });
  });

  it("has no aof step without the argument", () => {
    const { container } = render(<StepTimeline timeline={{}} />);
    expect(container.querySelector('[data-step="aof"]')).toBeNull();
  });
});

describe("brand", () => {
  it.each([
    [28, "7px", "16", "19"],
    [40, "10px", "23", "27"],
    [32, "8px", "19", "22"],
  ])("BrandMark at %i has radius %s and a %s × %s drawing", (size, radius, width, height) => {
    const { container } = render(<BrandMark size={size} />);
    const mark = container.firstElementChild as HTMLElement;
    expect(mark.getAttribute("aria-hidden")).toBe("true");
    expect(mark.style.width).toBe(`${size}px`);
    expect(mark.style.height).toBe(`${size}px`);
    expect(mark.style.borderRadius).toBe(radius);
    const svg = mark.querySelector("svg") as SVGElement;
    expect(svg.getAttribute("viewBox")).toBe("79 59 240 285");
    expect([svg.getAttribute("width"), svg.getAttribute("height")]).toEqual([width, height]);
    expect([...svg.querySelectorAll("path")].map((path) => path.getAttribute("fill"))).toEqual([
      "var(--fc-ivory)",
      "var(--fc-brass)",
    ]);
  });

  it("BrandMark defaults to 28 px", () => {
    const { container } = render(<BrandMark />);
    expect((container.firstElementChild as HTMLElement).style.width).toBe("28px");
  });

  it("BrandName sets the name in two parts, not to be translated", () => {
    const { container } = render(<BrandName />);
    const name = container.firstElementChild as HTMLElement;
    expect(name.className).toBe("brand-name");
    expect(name.getAttribute("translate")).toBe("no");
    expect(name.textContent).toBe("Feltcompass");
    expect(name.querySelector("em")?.textContent).toBe("compass");
  });
});
