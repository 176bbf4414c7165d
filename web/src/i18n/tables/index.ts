import type { Language, StringTable } from "../types";
import { enActionProfit } from "./en/actionprofit";
import { enAnalysis } from "./en/analysis";
import { enAof } from "./en/aof";
import { enCloud } from "./en/cloud";
import { enCollect } from "./en/collect";
import { enCollectRun } from "./en/collect-run";
import { enCollectSetup } from "./en/collect-setup";
import { enCommon } from "./en/common";
import { enFrame } from "./en/frame";
import { enHands } from "./en/hands";
import { enIcm } from "./en/icm";
import { enLibrary } from "./en/library";
import { enNotes } from "./en/notes";
import { enOnboarding } from "./en/onboarding";
import { enOverview } from "./en/overview";
import { enTournaments } from "./en/tournaments";
import { enRange } from "./en/range";
import { enReports } from "./en/reports";
import { enSettings } from "./en/settings";
import { enWorker } from "./en/worker";
import { enWidgets } from "./en/widgets";
import { enUpdate } from "./en/update";
import { enZip } from "./en/zip";
import { viActionProfit } from "./vi/actionprofit";
import { viAnalysis } from "./vi/analysis";
import { viAof } from "./vi/aof";
import { viCloud } from "./vi/cloud";
import { viCollect } from "./vi/collect";
import { viCollectRun } from "./vi/collect-run";
import { viCollectSetup } from "./vi/collect-setup";
import { viCommon } from "./vi/common";
import { viFrame } from "./vi/frame";
import { viHands } from "./vi/hands";
import { viIcm } from "./vi/icm";
import { viLibrary } from "./vi/library";
import { viNotes } from "./vi/notes";
import { viOnboarding } from "./vi/onboarding";
import { viOverview } from "./vi/overview";
import { viTournaments } from "./vi/tournaments";
import { viRange } from "./vi/range";
import { viReports } from "./vi/reports";
import { viSettings } from "./vi/settings";
import { viWorker } from "./vi/worker";
import { viWidgets } from "./vi/widgets";
import { viUpdate } from "./vi/update";
import { viZip } from "./vi/zip";

// Each language is the union of its table files; a key lives in exactly one
// file. A new screen adds its file under en/ and vi/ and one line to each
// list below.
export const TABLE_PARTS: { readonly [L in Language]: { readonly [part: string]: StringTable } } = {
  en: {
    common: enCommon,
    worker: enWorker,
    frame: enFrame,
    analysis: enAnalysis,
    widgets: enWidgets,
    hands: enHands,
    overview: enOverview,
    reports: enReports,
    aof: enAof,
    range: enRange,
    tournaments: enTournaments,
    actionprofit: enActionProfit,
    icm: enIcm,
    cloud: enCloud,
    notes: enNotes,
    collect: enCollect,
    collectSetup: enCollectSetup,
    collectRun: enCollectRun,
    onboarding: enOnboarding,
    library: enLibrary,
    update: enUpdate,
    settings: enSettings,
    zip: enZip,
  },
  vi: {
    common: viCommon,
    worker: viWorker,
    frame: viFrame,
    analysis: viAnalysis,
    widgets: viWidgets,
    hands: viHands,
    overview: viOverview,
    reports: viReports,
    aof: viAof,
    range: viRange,
    tournaments: viTournaments,
    actionprofit: viActionProfit,
    icm: viIcm,
    cloud: viCloud,
    notes: viNotes,
    collect: viCollect,
    collectSetup: viCollectSetup,
    collectRun: viCollectRun,
    onboarding: viOnboarding,
    library: viLibrary,
    update: viUpdate,
    settings: viSettings,
    zip: viZip,
  },
};

function mergeParts(parts: { readonly [part: string]: StringTable }): StringTable {
  // No prototype: a key such as "constructor" can never be found by accident.
  const table: Record<string, StringTable[string]> = Object.create(null) as Record<string, StringTable[string]>;
  for (const part of Object.values(parts)) {
    Object.assign(table, part);
  }
  return Object.freeze(table);
}

export const STRING_TABLES: { readonly [L in Language]: StringTable } = {
  en: mergeParts(TABLE_PARTS.en),
  vi: mergeParts(TABLE_PARTS.vi),
};
