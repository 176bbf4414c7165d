import type { StringTable } from "../../types";
import { mergeParts } from "../merge";
import { viActionProfit } from "./actionprofit";
import { viAnalysis } from "./analysis";
import { viAof } from "./aof";
import { viCloud } from "./cloud";
import { viCollect } from "./collect";
import { viCollectRun } from "./collect-run";
import { viCollectSetup } from "./collect-setup";
import { viCommon } from "./common";
import { viFrame } from "./frame";
import { viHands } from "./hands";
import { viIcm } from "./icm";
import { viLibrary } from "./library";
import { viNotes } from "./notes";
import { viOnboarding } from "./onboarding";
import { viOverview } from "./overview";
import { viTournaments } from "./tournaments";
import { viRange } from "./range";
import { viReports } from "./reports";
import { viSettings } from "./settings";
import { viWorker } from "./worker";
import { viWidgets } from "./widgets";
import { viUpdate } from "./update";
import { viZip } from "./zip";

// The Vietnamese table is the union of these files; a key lives in exactly one
// of them. A new screen adds its file here and under en/.
export const VI_PARTS: { readonly [part: string]: StringTable } = {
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
};

export const VI_TABLE: StringTable = mergeParts(VI_PARTS);
