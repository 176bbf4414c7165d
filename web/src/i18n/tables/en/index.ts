import type { StringTable } from "../../types";
import { mergeParts } from "../merge";
import { enActionProfit } from "./actionprofit";
import { enAnalysis } from "./analysis";
import { enAof } from "./aof";
import { enCloud } from "./cloud";
import { enCollect } from "./collect";
import { enCollectRun } from "./collect-run";
import { enCollectSetup } from "./collect-setup";
import { enCommon } from "./common";
import { enFrame } from "./frame";
import { enHands } from "./hands";
import { enIcm } from "./icm";
import { enLibrary } from "./library";
import { enNotes } from "./notes";
import { enOnboarding } from "./onboarding";
import { enOverview } from "./overview";
import { enTournaments } from "./tournaments";
import { enRange } from "./range";
import { enReports } from "./reports";
import { enSettings } from "./settings";
import { enWorker } from "./worker";
import { enWidgets } from "./widgets";
import { enUpdate } from "./update";
import { enZip } from "./zip";

// The English table is the union of these files; a key lives in exactly one
// of them. A new screen adds its file here and under vi/.
export const EN_PARTS: { readonly [part: string]: StringTable } = {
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
};

export const EN_TABLE: StringTable = mergeParts(EN_PARTS);
