import { describe, expect, it } from "vitest";
import { EN_PARTS, EN_TABLE } from "./tables/en";
import { VI_PARTS, VI_TABLE } from "./tables/vi";
import { translate } from "./translate";
import type { TextEntry } from "./types";

const STRING_TABLES = { en: EN_TABLE, vi: VI_TABLE };
const TABLE_PARTS = { en: EN_PARTS, vi: VI_PARTS };
const en = STRING_TABLES.en;
const vi = STRING_TABLES.vi;
const enKeys = Object.keys(en).sort();

const forms = (entry: TextEntry): string[] => (typeof entry === "string" ? [entry] : [entry.one, entry.other]);
const isPlural = (entry: TextEntry): boolean => typeof entry !== "string";
const placeholders = (entry: TextEntry): string[] =>
  [...new Set(forms(entry).flatMap((text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1])))].sort();

// English plural entries that the Vietnamese table gives as one plain template
// (Vietnamese has a single plural form).
const VI_PLAIN_FOR_PLURAL = new Set([
  "pl.lead.people",
  "preview.head",
  "result.badge_issues",
  "rstat.imported_h",
  "lib.verified",
  "ago.s",
  "ago.m",
]);

// The only English plural entries; every other text is a plain template.
const PLURAL_KEYS = new Set([
  "an.n_hands",
  "hd.r.unmapped",
  "pl.subtitle",
  "pl.lead.people",
  "icm.tile_spots",
  "activity.notes_imported",
  "activity.notes_failed",
  "ai.card_open",
  "ai.req_line",
  "cloud.bk.restored_short",
  "cloud.bk.short_missed",
  "cloud.bk.short_accounts",
  "preview.head",
  "setup.resume.more",
  "setup.payouts",
  "result.badge_issues",
  "rstat.imported_h",
  "lib.verified",
  "lib.lead.payouts.t",
  "lib.lead.collect.t",
  "lib.h.days",
  "acct.stale",
  "ago.s",
  "ago.m",
]);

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

  it("have the same plural shapes (Vietnamese may use a plain template where listed)", () => {
    const offending = enKeys
      .filter((key) => Object.hasOwn(vi, key))
      .filter((key) => isPlural(en[key]) !== isPlural(vi[key]))
      .filter((key) => !(isPlural(en[key]) && VI_PLAIN_FOR_PLURAL.has(key)));
    expect(offending).toEqual([]);
  });

  it("have plural entries only for the texts that take a plural form", () => {
    expect(enKeys.filter((key) => isPlural(en[key]) && !PLURAL_KEYS.has(key))).toEqual([]);
  });

  // Counted texts without a plural entry are worded so that any count reads right in English.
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
          forms(entry).some((text) => text.trim() === "" || /[\r\n]|<\/?[A-Za-z][^>]*>/.test(text)),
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
