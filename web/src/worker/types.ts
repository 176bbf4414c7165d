// Shapes exchanged with the collector worker and the page's copy of its state.
// The worker owns these records; members the page does not read are left
// open so that views can pick up what they need without casts everywhere.

export type JsonObject = Record<string, unknown>;

/** The error of a failed worker request. */
export interface WorkerErrorRecord {
  error_code: string;
  message_key: string;
  message_args: JsonObject;
}

export type Language = "system" | "en" | "vi";
export type Theme = "system" | "light" | "dark";
export type BrowserChoice = "auto" | "safari" | "chrome";
export type CloseAction = "pause_quit" | "menu_bar";
export type AnalysisPolicy = "all" | "identified_only";

/** The user's settings, kept by the worker. Missing switches count as off. */
export interface SettingsRecord {
  language: Language;
  theme: Theme;
  /** "system" or a time-zone name. */
  timezone: string;
  browser: BrowserChoice;
  close_action: CloseAction;
  analysis_policy: AnalysisPolicy;
  notify?: boolean;
  telemetry?: boolean;
  onboarded?: boolean;
}

export type BrowserStatus =
  "closed" | "waiting_login" | "login_expired" | "identifying" | "identity_failed" | "connected";

/** The collecting browser as the worker sees it. */
export interface BrowserState {
  status: BrowserStatus | (string & {});
  since: string | null;
  kind?: "safari" | "chrome" | (string & {});
  nickname?: string | null;
  code?: string | null;
  step?: string | null;
  step_args?: JsonObject | null;
  step_since?: string | null;
  foreground?: { reason: string; [key: string]: unknown } | null;
  [key: string]: unknown;
}

export interface AccountCoverage {
  hands?: number;
  hands_named?: number;
  /** First day with hands, YYYY-MM-DD. */
  from?: string;
  /** Last day with hands, YYYY-MM-DD. */
  to?: string;
  last_collected_at?: string;
  [key: string]: unknown;
}

/** One poker account known to the worker. */
export interface AccountRecord {
  account_id: string;
  nickname: string;
  brand: string;
  active: boolean;
  coverage?: AccountCoverage;
  [key: string]: unknown;
}

export interface ChromeState {
  active: string;
  connected: boolean;
  outdated: boolean;
  available: boolean;
  default_browser: string;
  dir: string | null;
  [key: string]: unknown;
}

export interface AnalysisStatus {
  /** "verified", "needs_attention", "building", "empty", or absent. */
  status?: string;
  built_at?: string | null;
  [key: string]: unknown;
}

export interface AppOutdated {
  current: string;
  newest: string;
}

/** The incident of a job that waits for the user. */
export interface JobIssue {
  incident_id: string;
  error_code: string;
  message_key: string;
  message_args: JsonObject;
  remedy_key?: string;
  actions: string[];
  severity: string;
  since?: string;
  retry_at?: string | null;
  [key: string]: unknown;
}

/** The outcome of a finished job. */
export interface JobResult {
  entries?: number;
  hands_imported?: number;
  hands_duplicate?: number;
  hands_named?: number;
  hands_scoped?: number;
  new_opponents?: number;
  account_total?: number;
  account_total_before?: number;
  duration_seconds?: number;
  blocked_seconds?: number;
  aof_hands?: number;
  analysis?: { verified: boolean; pending: boolean; added: number };
  issues?: Array<{ kind: string; [key: string]: unknown }>;
  [key: string]: unknown;
}

export type JobState =
  | "idle"
  | "preflight"
  | "awaiting_login"
  | "ready"
  | "discovering"
  | "downloading"
  | "validating"
  | "verifying_mapping"
  | "importing"
  | "auditing"
  | "building_analysis"
  | "retry_wait"
  | "pausing"
  | "stopping"
  | "paused"
  | "needs_user"
  | "interrupted"
  | "completed"
  | "completed_with_issues"
  | "cancelled"
  | "failed";

/** A collection job as the worker reports it. */
export interface CollectJob {
  job_id: string;
  state: JobState | (string & {});
  stage?: string;
  mode?: string;
  params?: JsonObject;
  account?: { nickname?: string; brand?: string; [key: string]: unknown };
  counters?: JsonObject;
  timeline?: Record<string, string>;
  current?: { kind: string; tournament?: string; [key: string]: unknown } | null;
  eta?: [number, number] | null;
  eta_wait?: number | null;
  notice?: JsonObject | null;
  issue?: JobIssue | null;
  result?: JobResult | null;
  [key: string]: unknown;
}

/** A job that can be resumed. */
export interface ResumableJob {
  job_id: string;
  [key: string]: unknown;
}

/** A numbered event of the worker. */
export interface WorkerEvent {
  type: "event";
  seq: number;
  event_code: string;
  message_key: string | null;
  message_args: JsonObject;
  ts: string;
  severity: string;
  activity?: boolean;
  job_id?: string;
  job?: CollectJob | null;
  browser?: BrowserState;
  account?: AccountRecord | null;
  settings?: SettingsRecord;
  analysis_building?: string | null;
  [key: string]: unknown;
}

export interface WorkerHeartbeat {
  type: "heartbeat";
  last_seq: number;
}

export interface WorkerResponse {
  type: "response";
  id: string;
  ok: boolean;
  result?: unknown;
  error?: WorkerErrorRecord;
}

/** Made by the page from the shell's exit event; `code` is its payload. */
export interface WorkerExitMessage {
  type: "worker_exit";
  code: number | null;
}

/** One parsed worker line, or the page's own exit message. */
export type WorkerMessage = WorkerResponse | WorkerEvent | WorkerHeartbeat | WorkerExitMessage;

/** The answer of `app.snapshot`: the worker's whole state. */
export interface WorkerSnapshot {
  seq: number;
  fake: boolean;
  data_root: string;
  settings: SettingsRecord | null;
  browser: BrowserState;
  account: AccountRecord | null;
  accounts: AccountRecord[];
  job: CollectJob | null;
  resumable: ResumableJob[];
  activity: WorkerEvent[];
  analysis: AnalysisStatus | null;
  disk_free_bytes: number;
  app_outdated?: AppOutdated | null;
  chrome?: ChromeState | null;
  platform?: string;
  analysis_building?: string | null;
  [key: string]: unknown;
}

export type Connection = "connecting" | "live" | "unresponsive" | "exited";

/** The page's copy of the worker's state. */
export interface WorkerState {
  connection: Connection;
  loaded: boolean;
  seq: number;
  needsResync: boolean;
  lastHeartbeatAt: number;
  fake: boolean;
  dataRoot: string;
  settings: SettingsRecord | null;
  browser: BrowserState;
  account: AccountRecord | null;
  accounts: AccountRecord[];
  job: CollectJob | null;
  resumable: ResumableJob[];
  activity: WorkerEvent[];
  analysis: AnalysisStatus | null;
  diskFreeBytes: number;
  appOutdated: AppOutdated | null;
  chrome: ChromeState | null;
  platform: string;
  analysisBuilding: string | null;
  lastEvent: WorkerEvent | null;
}

export type WorkerAction =
  | { type: "snapshot"; snap: WorkerSnapshot; now: number }
  | { type: "settings"; settings: SettingsRecord }
  /** Lays a patch over loaded settings; nothing before settings are known. */
  | { type: "patch_settings"; patch: Partial<SettingsRecord> }
  | { type: "exited" }
  | { type: "tick"; now: number; lastSignalAt: number }
  | { type: "message"; msg: WorkerMessage; now: number };
