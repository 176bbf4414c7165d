import { describe, expect, it } from "vitest";
import { EN_PARTS, EN_TABLE } from "./tables/en";
import { VI_PARTS, VI_TABLE } from "./tables/vi";
import { entryForms, translate } from "./translate";
import type { PluralEntry, TextEntry } from "./types";

const STRING_TABLES = { en: EN_TABLE, vi: VI_TABLE };
const TABLE_PARTS = { en: EN_PARTS, vi: VI_PARTS };
const en = STRING_TABLES.en;
const vi = STRING_TABLES.vi;
const enKeys = Object.keys(en).sort();

const placeholders = (entry: TextEntry): string[] =>
  [...new Set(entryForms(entry).flatMap((text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1])))].sort();
const pluralEntries = (entry: TextEntry): PluralEntry[] =>
  typeof entry === "string" ? [] : [entry, ...pluralEntries(entry.one), ...pluralEntries(entry.other)];

// Vietnamese has a single plural form: its table may give a plain template
// wherever English has a plural entry; where it gives a plural entry, it
// counts the same argument as English.
const viShapeFits = (enEntry: TextEntry, viEntry: TextEntry): boolean =>
  typeof viEntry === "string" ||
  (typeof enEntry !== "string" &&
    (enEntry.by ?? "count") === (viEntry.by ?? "count") &&
    viShapeFits(enEntry.one, viEntry.one) &&
    viShapeFits(enEntry.other, viEntry.other));

// A number followed by a plural noun, with up to two words between that
// describe the noun ("1 new hands", "1 original ZIP files"); "1 of your hands"
// and "{nick} has hands" are not counts of the noun.
const COUNTED_PLURAL = new RegExp(
  String.raw`\b1\+?\)? (?:(?!(?:of|has|have|no|and|or|to|the|in|on|at|with|from|for|is|are)\b)[\w’-]+ ){0,2}?` +
    String.raw`(hands|days|entries|tournaments|decisions|opponents|requests|files|pages|items|times|players|aliases|` +
    String.raw`leaks|spots|all-ins|notes|rows|characters|tells|tables|accounts|names|seconds|minutes|stores|collections)\b`,
);

// Texts where a number before a plural noun is not a count of it.
const NOT_COUNTED: { readonly [key: string]: string } = {
  "an.f.n_players": "{r} is a range of players, 5–6",
  "notes.reason.refresh": "{pct} is a growth, +25%",
  "pl.lead.notes_sub": "{pct} is a growth, 25% more hands",
  "activity.notes_failed": "a “notes file” is one file",
};

// Every placeholder of every form set to 1, so each plural entry takes its `one` form.
const readingOfOne = (key: string): string =>
  translate("en", key, Object.fromEntries(placeholders(en[key]).map((name) => [name, 1])));

const AREAS = new Set(
  (
    "acct action activity ago ai an aof ap app browser building close cloud col collect conn crash cta current dur " +
    "entry error exited fg generic guide hd help icm identity incident interrupted issue issues lang later lib nav " +
    "needs next notes notice notify ob ov pager paused pf ph pl policy preview progress recheck_failed remedy result " +
    "resumable rg rp rstat run scope set setup sidebar stat status step summary theme tile time tn tz unit " +
    "unresponsive update worker zact zcol zip zst"
  ).split(" "),
);

describe("string tables", () => {
  it("hold the same keys in both languages", () => {
    const missingInVi = enKeys.filter((key) => !Object.hasOwn(vi, key));
    const onlyInVi = Object.keys(vi).filter((key) => !Object.hasOwn(en, key));
    expect({ missingInVi, onlyInVi }).toEqual({ missingInVi: [], onlyInVi: [] });
  });

  it("use the same placeholders for every key", () => {
    const offending = enKeys
      .filter((key) => Object.hasOwn(vi, key))
      .filter((key) => placeholders(en[key]).join() !== placeholders(vi[key]).join())
      .map((key) => `${key}: en {${placeholders(en[key]).join(",")}} vi {${placeholders(vi[key]).join(",")}}`);
    expect(offending).toEqual([]);
  });

  it("have the same plural shapes (Vietnamese may use a plain template for a plural entry)", () => {
    const offending = enKeys.filter((key) => Object.hasOwn(vi, key) && !viShapeFits(en[key], vi[key]));
    expect(offending).toEqual([]);
  });

  it("choose each plural form by an argument the entry shows", () => {
    const offending = (["en", "vi"] as const).flatMap((language) =>
      Object.entries(STRING_TABLES[language])
        .filter(([, entry]) =>
          pluralEntries(entry).some((plural) => !placeholders(plural).includes(plural.by ?? "count")),
        )
        .map(([key]) => `${language}:${key}`),
    );
    expect(offending).toEqual([]);
  });

  // Vietnamese plural rules choose `other` for every count: a `one` form that
  // reads otherwise would never be shown.
  it("give each Vietnamese plural entry one reading", () => {
    const offending = Object.entries(vi)
      .filter(([, entry]) => new Set(entryForms(entry)).size > 1)
      .map(([key]) => key);
    expect(offending).toEqual([]);
  });

  it("read right in English when every number is 1", () => {
    const offending = enKeys
      .filter((key) => !Object.hasOwn(NOT_COUNTED, key))
      .map((key) => [key, readingOfOne(key)])
      .filter(([, text]) => COUNTED_PLURAL.test(text));
    expect(offending).toEqual([]);
  });

  // Texts that give a count as “label: {n}” read right in English for any count.
  it.each([
    ["pl.profile_sub", { hands: 1, tours: 1, last: "06/10/2026" }],
    ["pl.auto.partial", { n: 1, min: 30 }],
    ["pl.note.written_hands", { day: "06/10/2026", hands: 1 }],
    ["icm.tile_mistakes", { n: 1 }],
    ["zip.footer", { files: 1, hands: 1, nick: "Rock", waiting: 1 }],
  ])("word %s for a count of one", (key, args) => {
    expect(translate("en", key, args)).not.toMatch(/\b1\+? (hands|tournaments|mistakes|files)\b/);
  });

  it.each(Object.entries(TABLE_PARTS))("keep each %s key in exactly one table file", (_language, parts) => {
    const seen = new Map<string, string>();
    const duplicates: string[] = [];
    for (const [part, table] of Object.entries(parts)) {
      for (const key of Object.keys(table)) {
        const first = seen.get(key);
        if (first !== undefined) duplicates.push(`${key} (${first}, ${part})`);
        seen.set(key, part);
      }
    }
    expect(duplicates).toEqual([]);
  });

  it("use the key form: one to four segments, a known area first", () => {
    const offending = enKeys.filter(
      (key) => !/^[a-z0-9_]+(\.[A-Za-z0-9_]+){0,3}$/.test(key) || !AREAS.has(key.split(".")[0]),
    );
    expect(offending).toEqual([]);
  });

  it("hold plain, non-empty texts (no markup, no line breaks)", () => {
    const offending = (["en", "vi"] as const).flatMap((language) =>
      Object.entries(STRING_TABLES[language])
        .filter(([, entry]) =>
          entryForms(entry).some((text) => text.trim() === "" || /[\r\n]|<\/?[A-Za-z][^>]*>/.test(text)),
        )
        .map(([key]) => `${language}:${key}`),
    );
    expect(offending).toEqual([]);
  });
});

describe("worker vocabulary", () => {
  const PORTAL_HOST = "my.pokercraft.com";
  const INCIDENT_CODES = [
    "AUTH_REQUIRED",
    "NETWORK_UNAVAILABLE",
    "PERMISSION_MISSING",
    "DISK_FULL",
    "SITE_CHANGED",
    "BROWSER_CLOSED",
    "EXTENSION_MISSING",
    "EXTENSION_OUTDATED",
    "TOURNAMENT_RUNNING",
    "SITE_LANGUAGE",
    "SITE_UNREACHABLE",
    "SAFARI_NOT_RUNNING",
    "NO_POKERCRAFT_TAB",
    "SAFARI_JS_DISABLED",
    "AUTOMATION_DENIED",
    "ACCESSIBILITY_DENIED",
    "POPUPS_BLOCKED",
    "DOWNLOAD_NOT_RECEIVED",
    "IDENTITY_UNAVAILABLE",
    "HTTP_429",
    "HTTP_429_HOLD",
    "NO_PROGRESS",
    "OSA_TIMEOUT",
    "OSA_FAILED",
    "SAFARI_FOCUS",
  ];
  const REMEDY_STEPS: Record<string, number> = {
    AUTH_REQUIRED: 2,
    NETWORK_UNAVAILABLE: 4,
    PERMISSION_MISSING: 2,
    DISK_FULL: 2,
    SITE_CHANGED: 2,
    BROWSER_CLOSED: 2,
    EXTENSION_MISSING: 4,
    EXTENSION_OUTDATED: 2,
    TOURNAMENT_RUNNING: 0,
    SITE_LANGUAGE: 3,
    SITE_UNREACHABLE: 2,
    SAFARI_NOT_RUNNING: 2,
    NO_POKERCRAFT_TAB: 2,
    SAFARI_JS_DISABLED: 2,
    AUTOMATION_DENIED: 2,
    ACCESSIBILITY_DENIED: 2,
    POPUPS_BLOCKED: 2,
    DOWNLOAD_NOT_RECEIVED: 2,
    IDENTITY_UNAVAILABLE: 2,
    HTTP_429: 0,
    HTTP_429_HOLD: 0,
    NO_PROGRESS: 0,
    OSA_TIMEOUT: 2,
    OSA_FAILED: 2,
    SAFARI_FOCUS: 2,
    MANUAL_CHECK: 4,
  };
  const RECHECK_CODES = [
    "AUTH_REQUIRED",
    "BROWSER_CLOSED",
    "DISK_FULL",
    "SAFARI_NOT_RUNNING",
    "NO_POKERCRAFT_TAB",
    "SAFARI_JS_DISABLED",
    "AUTOMATION_DENIED",
    "ACCESSIBILITY_DENIED",
    "POPUPS_BLOCKED",
    "DOWNLOAD_NOT_RECEIVED",
    "OSA_TIMEOUT",
    "OSA_FAILED",
    "IDENTITY_UNAVAILABLE",
    "SAFARI_FOCUS",
  ];
  const prefixed = (prefix: string, names: string, suffixes = [""]) =>
    names.split(" ").flatMap((name) => suffixes.map((suffix) => `${prefix}${name}${suffix}`));

  const families: [string, string[]][] = [
    ["incidents", INCIDENT_CODES.flatMap((code) => [`incident.${code}`, `incident.${code}.b`])],
    ["re-check failures", RECHECK_CODES.map((code) => `recheck_failed.${code}`)],
    [
      "actions",
      prefixed(
        "action.",
        "open_browser recheck retry resume permission_guide show_data_folder export_diagnostics " +
          "open_privacy_automation request_accessibility show_downloads try_now reveal_extension copy_extensions_url",
      ),
    ],
    [
      "browser checks",
      prefixed(
        "pf.",
        "safari_running automation pokercraft_tab safari_js logged_in logged_in_as accessibility downloads " +
          "downloads_unknown chrome_extension site_reachable",
      ),
    ],
    ["identification steps", prefixed("identity.step.", "start find_session open_session capture_hand refresh")],
    ["stages", prefixed("step.", "discover download validate aof verify_map import audit analysis")],
    [
      "current work",
      prefixed(
        "current.",
        "preflight awaiting_login ready discovering downloading aof validating verifying_mapping importing prove " +
          "capture results results_day results_retry auditing building_analysis retry_wait pausing stopping",
      ),
    ],
    ["modes", prefixed("run.mode.", "new range zip")],
    [
      "status chip",
      [
        ...prefixed("status.", "exited connecting unresponsive needs_user interrupted paused running ok empty", [
          ".t",
          ".s",
        ]),
        "status.needs_setup.s",
      ],
    ],
    [
      "issue kinds",
      [
        ...prefixed(
          "issue.",
          "single conflict mapping_incomplete results_incomplete awaiting_proof names_pending aof_incomplete running",
          [".t", ".d"],
        ),
        ...prefixed("issue.", "single conflict results_incomplete aof_incomplete running", [".a"]),
      ],
    ],
    ["ZIP file statuses", prefixed("zst.", "ready existing corrupt unassigned unreadable")],
    ["preview entry statuses", prefixed("entry.", "new existing existing_skip running")],
    [
      "browser statuses",
      [
        ...prefixed("setup.connect.", "closed waiting_login login_expired", [".t", ".d"]),
        ...prefixed("conn.", "identifying identity_failed connected"),
      ],
    ],
    ["foreground reasons", prefixed("fg.", "download refresh collecting collecting_chrome")],
    [
      "activity lines",
      prefixed(
        "activity.",
        "title empty files job_started discovered downloaded validated retry_recovered analysis_partial names_saved " +
          "session_mapped entry_imported zip_imported aof_downloaded results_day results_retry results_skip " +
          "analysis_verified analysis_rebuild analysis_failed job_finished job_finished_issues job_cancelled paused " +
          "resumed resumed_after_fix recheck_started browser_opened account_detected account_registered " +
          "account_changed checkpointed restore_started restore_finished restore_failed notes_imported notes_failed",
      ),
    ],
    [
      "errors",
      prefixed(
        "error.",
        "job_running no_running_job not_resumable login_as_owner login_first nothing_to_recheck bad_dates " +
          "bad_request bad_setting browser_busy app_outdated unknown_method protocol_version timeout worker_exited " +
          "bridge internal no_ready_files zip_real_pending aof_imported restore_running",
      ),
    ],
  ];

  it.each(families)("has every key of the %s", (_family, keys) => {
    expect(keys.filter((key) => !Object.hasOwn(en, key))).toEqual([]);
  });

  it.each(["incident.EXTENSION_MISSING.b", "remedy.POPUPS_BLOCKED.1"])("names the portal by its host in %s", (key) => {
    expect([en[key], vi[key]]).toEqual([expect.stringContaining(PORTAL_HOST), expect.stringContaining(PORTAL_HOST)]);
  });

  it("has exactly the listed remedy steps of each incident", () => {
    const counts = Object.fromEntries(
      Object.keys(REMEDY_STEPS).map((code) => [
        code,
        [1, 2, 3, 4, 5].filter((n) => Object.hasOwn(en, `remedy.${code}.${n}`)).length,
      ]),
    );
    expect(counts).toEqual(REMEDY_STEPS);
  });

  it("covers every message key the stand-in worker sends", () => {
    const sources = import.meta.glob<string>("../../../standin/worker/tfworker/**/*.py", {
      query: "?raw",
      import: "default",
      eager: true,
    });
    const keyPattern =
      /["']((?:error|activity|incident|remedy|recheck_failed|identity|pf|current|step|issue|zst|entry|conn|fg|status|run)\.[A-Za-z0-9_.]+)["']/g;
    const used = new Set(Object.values(sources).flatMap((text) => [...text.matchAll(keyPattern)].map((m) => m[1])));
    expect([...used]).toEqual(
      expect.arrayContaining([
        "error.unknown_method",
        "error.bad_request",
        "error.bad_setting",
        "error.protocol_version",
        "error.internal",
      ]),
    );
    expect([...used].filter((key) => !Object.hasOwn(en, key) || !Object.hasOwn(vi, key))).toEqual([]);
  });
});
