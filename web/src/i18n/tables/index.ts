import type { Language, StringTable } from "../types";
import { enActionProfit } from "./en/actionprofit";
import { enAof } from "./en/aof";
import { enCloud } from "./en/cloud";
import { enCommon } from "./en/common";
import { enFrame } from "./en/frame";
import { enIcm } from "./en/icm";
import { enNotes } from "./en/notes";
import { enWorker } from "./en/worker";
import { viActionProfit } from "./vi/actionprofit";
import { viAof } from "./vi/aof";
import { viCloud } from "./vi/cloud";
import { viCommon } from "./vi/common";
import { viFrame } from "./vi/frame";
import { viIcm } from "./vi/icm";
import { viNotes } from "./vi/notes";
import { viWorker } from "./vi/worker";

// Each language is the union of its table files; a key lives in exactly one
// file. A new screen adds its file under en/ and vi/ and one line to each
// list below.
export const TABLE_PARTS: { readonly [L in Language]: { readonly [part: string]: StringTable } } = {
  en: {
    common: enCommon,
    worker: enWorker,
    frame: enFrame,
    aof: enAof,
    actionprofit: enActionProfit,
    icm: enIcm,
    cloud: enCloud,
    notes: enNotes,
  },
  vi: {
    common: viCommon,
    worker: viWorker,
    frame: viFrame,
    aof: viAof,
    actionprofit: viActionProfit,
    icm: viIcm,
    cloud: viCloud,
    notes: viNotes,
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
