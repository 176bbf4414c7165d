import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { buildI18n, resolveTimeZone, type I18n } from "./format";
import { I18nProvider, useI18n } from "./context";
import { detectLanguage, resolveLanguage } from "./language";
import { fillTemplate, hasString, translate } from "./translate";
import { incidentTextKeys } from "./incident";

afterEach(cleanup);

describe("language", () => {
  it.each([
    ["system", ["vi-VN", "en"], "vi"],
    ["system", ["en-US", "vi"], "en"],
    ["system", [], "en"],
    ["system", ["VI"], "vi"],
    [undefined, ["vi"], "vi"],
    [null, ["en-GB"], "en"],
    ["fr", ["vi-VN"], "vi"],
    ["en", ["vi-VN"], "en"],
    ["vi", ["en-US"], "vi"],
  ] as const)("setting %j with %j shows %s", (setting, preferred, expected) => {
    expect(resolveLanguage(setting, preferred)).toBe(expected);
  });

  it("looks at the first preferred language only", () => {
    expect(detectLanguage(["de-DE", "vi-VN"])).toBe("en");
  });
});

describe("translate", () => {
  it("shows an unknown key through generic.unknown with the code it was given", () => {
    expect(translate("en", "no.such.key", { error_code: "NETWORK_UNAVAILABLE", other: 1 })).toBe(
      "Unrecognised message (no.such.key) · code NETWORK_UNAVAILABLE",
    );
    expect(translate("en", "no.such.key", { code: "A", error_code: "B" })).toBe(
      "Unrecognised message (no.such.key) · code A",
    );
    expect(translate("en", "no.such.key")).toBe("Unrecognised message (no.such.key) · code —");
    expect(translate("vi", "no.such.key")).toBe("Thông báo chưa nhận diện (no.such.key) · mã —");
  });

  it.each(["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"])(
    "treats the inherited name %s as no key",
    (key) => {
      expect(hasString(key)).toBe(false);
      expect(translate("en", key)).toBe(`Unrecognised message (${key}) · code —`);
    },
  );

  it("knows its own keys", () => {
    expect(hasString("app.name")).toBe(true);
    expect(translate("vi", "app.name")).toBe("Feltcompass");
  });

  it("inserts arguments literally: replacement patterns, markup and braces", () => {
    const detail = "$& $1 $' $` $$ <b>bold</b> {n}";
    expect(translate("en", "error.bad_request", { detail })).toBe(`Request rejected (${detail}).`);
  });

  it.each([
    ["en", 1234, "1,234 items to fix"],
    ["vi", 1234, "1.234 mục cần sửa"],
    ["en", 1234.5, "1,234.5 items to fix"],
    ["vi", 1234.5, "1.234,5 mục cần sửa"],
    ["en", "7", "7 items to fix"],
    ["en", null, " items to fix"],
    ["en", undefined, " items to fix"],
  ] as const)("fills {n} in %s with %j", (language, n, expected) => {
    expect(translate(language, "status.needs_setup.s", { n })).toBe(expected);
  });

  it.each([
    ["en", 1, "1 second ago"],
    ["en", 0, "0 seconds ago"],
    ["en", 2, "2 seconds ago"],
    ["vi", 1, "1 giây trước"],
    ["vi", 2, "2 giây trước"],
  ] as const)("chooses the plural form in %s for count %d", (language, count, expected) => {
    expect(translate(language, "ago.s", { count })).toBe(expected);
  });

  it.each([
    [1, 1, "Imported 1 ZIP file · 1 hand"],
    [1, 5, "Imported 1 ZIP file · 5 hands"],
    [3, 1, "Imported 3 ZIP files · 1 hand"],
    [3, 5, "Imported 3 ZIP files · 5 hands"],
  ])("chooses the form of each counted noun by its own argument: %d files, %d hands", (files, hands, expected) => {
    expect(translate("en", "activity.zip_imported", { files, hands })).toBe(expected);
    expect(translate("vi", "activity.zip_imported", { files, hands })).toBe(
      `Đã nhập ${files} file ZIP · ${hands} hand`,
    );
  });

  it("uses the form of 0 when the count is not a number", () => {
    expect(translate("en", "activity.notes_imported", { count: "1" })).toBe("Imported 1 opponent notes");
    expect(translate("en", "activity.notes_imported")).toBe("Imported  opponent notes");
  });

  it("leaves braces around anything but a name, and ignores inherited argument names", () => {
    const numbers = new Intl.NumberFormat("en-US");
    expect(fillTemplate("{ a } {} {a-b} {a} {toString}", { a: 1 }, numbers)).toBe("{ a } {} {a-b} 1 ");
  });
});

describe("incidentTextKeys", () => {
  it.each([
    ["a known incident", "incident.AUTH_REQUIRED", "incident.AUTH_REQUIRED", "incident.AUTH_REQUIRED.b"],
    ["a key without a text", "incident.NEW_CODE", "incident.generic", "incident.generic.b"],
    ["a key whose body has no text", "error.timeout", "error.timeout", "incident.generic.b"],
    ["an inherited property name", "toString", "incident.generic", "incident.generic.b"],
    ["an empty key", "", "incident.generic", "incident.generic.b"],
    ["no key", null, "incident.generic", "incident.generic.b"],
  ])("%s", (_case, key, title, body) => {
    expect(incidentTextKeys(key)).toEqual({ title, body });
  });

  it("shows the generic texts with the incident's code", () => {
    const { title, body } = incidentTextKeys("incident.NEW_CODE");
    expect(translate("en", title, { code: "NEW_CODE" })).toBe("Something needs your attention");
    expect(translate("en", body, { code: "NEW_CODE" })).toBe("Code NEW_CODE. Saved data is safe.");
  });
});

describe("formatting context", () => {
  const en = buildI18n("en", "UTC");
  const vi = buildI18n("vi", "UTC");
  const at = Date.parse("2026-10-28T14:05:00Z");

  it("gives every text the browser label unless the arguments name one", () => {
    expect(buildI18n("en").t("pf.pokercraft_tab")).toBe("PokerCraft is open in Safari");
    const chrome = buildI18n("en", null, "Chrome");
    expect(chrome.t("pf.pokercraft_tab")).toBe("PokerCraft is open in Chrome");
    expect(chrome.t("pf.pokercraft_tab", { browser: "Safari" })).toBe("PokerCraft is open in Safari");
    expect(chrome.t("pf.pokercraft_tab", { browser: undefined })).toBe("PokerCraft is open in Chrome");
  });

  it.each([
    [2, "just now", "vừa xong"],
    [2.4, "just now", "vừa xong"],
    [59, "59 seconds ago", "59 giây trước"],
    [61, "1 minute ago", "1 phút trước"],
    [3 * 3600, "180 minutes ago", "180 phút trước"],
    [-30, "just now", "vừa xong"],
  ])("ago of %d s", (seconds, english, vietnamese) => {
    expect(en.ago(at, at + seconds * 1000)).toBe(english);
    expect(vi.ago(new Date(at).toISOString(), at + seconds * 1000)).toBe(vietnamese);
  });

  it.each([
    [59.4, "59 s", "59 giây"],
    [60, "1 min", "1 phút"],
    [119.6, "2 min", "2 phút"],
    [3660, "1 h 1 min", "1 giờ 1 phút"],
    [7200, "2 h 0 min", "2 giờ 0 phút"],
    [-5, "0 s", "0 giây"],
  ])("duration of %d s", (seconds, english, vietnamese) => {
    expect(en.duration(seconds)).toBe(english);
    expect(vi.duration(seconds)).toBe(vietnamese);
  });

  it.each(["UTC", "Asia/Ho_Chi_Minh", "America/Los_Angeles", "Pacific/Kiritimati", "Pacific/Pago_Pago"])(
    "shows a calendar day the same in %s",
    (zone) => {
      expect(buildI18n("en", zone).day("2026-10-28")).toBe("10/28/2026");
      expect(buildI18n("vi", zone).day("2026-10-28")).toBe("28/10/2026");
    },
  );

  it.each([
    ["", "—"],
    [null, "—"],
    ["2026-02-30", "—"],
    ["28.10.2026", "—"],
  ] as const)("day of %j", (d, expected) => {
    expect(en.day(d)).toBe(expected);
  });

  it("says today for an instant on the same local day of the display zone", () => {
    const saigonEn = buildI18n("en", "Asia/Ho_Chi_Minh");
    const saigonVi = buildI18n("vi", "Asia/Ho_Chi_Minh");
    const late = "2026-10-28T23:30:00Z"; // 06:30 on 29 October in Saigon
    expect(saigonEn.when(late, "2026-10-29T10:00:00Z")).toBe("Today 06:30");
    expect(saigonVi.when(late, "2026-10-28T23:40:00Z")).toBe("Hôm nay 06:30");
    expect(saigonEn.when(late, "2026-10-28T16:00:00Z")).toBe("10/29 06:30");
    expect(saigonVi.when(late, "2026-10-28T16:00:00Z")).toBe("29-10 06:30");
    expect(en.when(late, "2026-10-29T10:00:00Z")).toBe("10/28 23:30");
    expect(en.when("", at)).toBe("—");
  });

  it("formats times on a 24-hour clock, midnight as 00", () => {
    expect(en.time("2026-10-28T00:05:00Z")).toBe("00:05");
    expect(vi.time("2026-10-28T00:05:00Z")).toBe("00:05");
    expect(en.time(at)).toBe("14:05");
    expect(buildI18n("en", "Asia/Ho_Chi_Minh").time("2026-10-28T23:30:00Z")).toBe("06:30");
  });

  it.each([[""], [null], [undefined], ["not a date"], [Number.NaN]])("shows %j as a dash", (x) => {
    for (const i18n of [en, vi]) {
      expect([i18n.time(x), i18n.dateShort(x), i18n.dateTime(x), i18n.when(x), i18n.ago(x)]).toEqual(
        Array(5).fill("—"),
      );
    }
  });

  it("formats short dates and date-times in the locale's order", () => {
    expect(en.dateShort(at)).toBe("10/28");
    expect(vi.dateShort(at)).toBe("28-10");
    expect(en.dateTime(at)).toBe("10/28 14:05");
    expect(vi.dateTime(at)).toBe("28-10 14:05");
  });

  it("formats numbers, percentages and sizes", () => {
    expect([en.num(null), en.num(undefined), en.num(0), en.num(1234.5), vi.num(1234.5)]).toEqual([
      "—",
      "—",
      "0",
      "1,234.5",
      "1.234,5",
    ]);
    expect([en.pct(0, 0), en.pct(5, -1), en.pct(1, 3), vi.pct(1, 3), en.pct(0, 5), en.pct(1, 1)]).toEqual([
      "—",
      "—",
      "33.3%",
      "33,3%",
      "0%",
      "100%",
    ]);
    expect([en.gb(1.5 * 1024 ** 3), vi.gb(1.5 * 1024 ** 3), en.gb(0), en.gb(123_456_789)]).toEqual([
      "1.5",
      "1,5",
      "0",
      "0.1",
    ]);
  });

  it.each([
    ["Asia/Ho_Chi_Minh", "Asia/Ho_Chi_Minh"],
    ["system", undefined],
    ["", undefined],
    [null, undefined],
    ["Nowhere/Atlantis", undefined],
    ["not a zone at all", undefined],
  ] as const)("display zone of the setting %j", (setting, zone) => {
    expect(resolveTimeZone(setting)).toBe(zone);
  });

  it("falls back to the computer's zone for an unknown zone setting", () => {
    const unknown = buildI18n("en", "Nowhere/Atlantis");
    const computer = buildI18n("en", "system");
    expect(unknown.timeZone).toBeUndefined();
    for (const x of ["2026-10-28T00:05:00Z", "2026-10-28T23:30:00Z", at]) {
      expect([unknown.time(x), unknown.when(x, at)]).toEqual([computer.time(x), computer.when(x, at)]);
    }
  });
});

describe("I18nProvider", () => {
  const seen: I18n[] = [];
  function Probe() {
    const i18n = useI18n();
    seen.push(i18n);
    return (
      <p data-testid="probe">
        {i18n.locale} {i18n.t("pf.pokercraft_tab")} {i18n.time("2026-10-28T23:30:00Z")}
      </p>
    );
  }

  it("is English with Safari outside a provider", () => {
    render(<Probe />);
    expect(screen.getByTestId("probe").textContent).toMatch(/^en PokerCraft is open in Safari /);
  });

  it("provides the language, zone and browser, and rebuilds only when they change", () => {
    seen.length = 0;
    const view = render(
      <I18nProvider locale="vi" timeZone="Asia/Ho_Chi_Minh" browser="Chrome">
        <Probe />
      </I18nProvider>,
    );
    expect(screen.getByTestId("probe").textContent).toBe("vi PokerCraft đang mở trong Chrome 06:30");

    view.rerender(
      <I18nProvider locale="vi" timeZone="Asia/Ho_Chi_Minh" browser="Chrome">
        <Probe />
      </I18nProvider>,
    );
    view.rerender(
      <I18nProvider locale="vi" timeZone="UTC" browser="Chrome">
        <Probe />
      </I18nProvider>,
    );
    expect(screen.getByTestId("probe").textContent).toBe("vi PokerCraft đang mở trong Chrome 23:30");
    expect(seen).toHaveLength(3);
    expect(seen[1]).toBe(seen[0]);
    expect(seen[2]).not.toBe(seen[1]);
  });
});
