// Timing and size limits of the cloud sync engines (times in milliseconds).

/** The common tick of both engines. */
export const SYNC_TICK_MS = 15_000;
/** Next account refresh after a success. */
export const ME_INTERVAL_MS = 86_400_000;
/** Next account refresh after a failure. */
export const ME_RETRY_MS = 1_800_000;
/** Ping period. */
export const PING_INTERVAL_MS = 21_600_000;
/** Usage-event flush period. */
export const FLUSH_INTERVAL_MS = 60_000;
/** Next backup run after a failed one. */
export const BACKUP_RETRY_MS = 3_600_000;
/** Batches asked of the worker per round. */
export const BACKUP_BATCHES = 10;
/** Rounds per backup run. */
export const BACKUP_ROUNDS_MAX = 30;
/** Usage events taken per flush. */
export const EVENTS_PER_FLUSH = 100;
/** Wait before retrying a rate-limited call. */
export const RATE_LIMIT_WAIT_MS = 65_000;
/** Retries after the first attempt of a rate-limited call. */
export const RATE_LIMIT_RETRIES = 5;
/** Next notes poll while requests are open. */
export const NOTES_POLL_MS = 120_000;
/** Opponents per prepared notes request. */
export const NOTES_CHUNK = 20;

/** Worker events after which a backup run is due. */
export const BACKUP_TRIGGER_EVENTS: ReadonlySet<string> = new Set(["job_finished", "analysis_verified"]);
