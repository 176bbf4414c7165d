import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SortHeader } from "./SortHeader";
import { TableHead } from "./TableHead";
import { TitledCard } from "./TitledCard";

afterEach(cleanup);

describe("SortHeader", () => {
  const columns = [
    { column: "name" as const, label: "Name" },
    { column: null, key: "site", label: "Site" },
    { column: "hands" as const, label: "Hands", num: true },
  ];

  it.each([
    ["asc", "ascending"],
    ["desc", "descending"],
  ] as const)("marks the current column %s and reports clicks on the sortable ones", (direction, ariaSort) => {
    const onSort = vi.fn();
    render(
      <table>
        <SortHeader columns={columns} sort={{ column: "hands", direction }} onSort={onSort} />
      </table>,
    );
    const headers = screen.getAllByRole("columnheader");
    expect(headers.map((h) => h.getAttribute("aria-sort"))).toEqual([null, null, ariaSort]);
    expect(headers[2].className).toBe("num");
    // A column without a sort key is plain text.
    expect(within(headers[1]).queryByRole("button")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Name" }));
    fireEvent.click(screen.getByRole("button", { name: "Hands" }));
    expect(onSort.mock.calls).toEqual([["name"], ["hands"]]);
  });
});

describe("TableHead", () => {
  it("keeps the columns given, right-aligns numbers and reads out hidden titles", () => {
    render(
      <table>
        <TableHead
          columns={[{ label: "Spot" }, false, { label: "Hands", num: true }, { label: "Bar", hidden: true }, {}]}
        />
      </table>,
    );
    const headers = screen.getAllByRole("columnheader");
    expect(headers.map((h) => [h.textContent, h.className, h.getAttribute("scope")])).toEqual([
      ["Spot", "", "col"],
      ["Hands", "num", "col"],
      ["Bar", "", "col"],
      ["", "", "col"],
    ]);
    expect(headers[2].querySelector(".sr-only")?.textContent).toBe("Bar");
  });
});

describe("TitledCard", () => {
  it("is a region named by its title, with its sub-line, controls and content", () => {
    render(
      <TitledCard id="t1" title="Entries" sub="Open an entry" actions={<button type="button">Search</button>}>
        <p>rows</p>
      </TitledCard>,
    );
    const card = screen.getByRole("region", { name: "Entries" });
    expect(within(card).getByText("Open an entry").className).toContain("card-sub");
    expect(within(card).getByRole("button", { name: "Search" })).toBeTruthy();
    expect(within(card).getByText("rows")).toBeTruthy();
  });

  it("leaves out an empty sub-line", () => {
    const { container } = render(<TitledCard id="t2" title="Pool" sub="" />);
    expect(container.querySelector(".card-sub")).toBeNull();
    expect(container.querySelector(".card-head")).toBeNull();
  });
});
