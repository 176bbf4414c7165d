// The one reader of the service's answers the page shows: records of the
// wrong shape are left out (and named, so that the caller can report them)
// instead of reaching a component that would trip over them.

import { isObject } from "../lib/json";
import type { NotesRequest, NotesRequestOpponent } from "./cloudApi";

/** The service's answer had a shape the page cannot read. */
export const BAD_RESPONSE = "BAD_RESPONSE";

export interface ReadRecords<T> {
  records: T[];
  /** What was wrong with each record left out ("#3: opponents is not a list"). */
  skipped: string[];
}

const text = (value: unknown): string | null => (typeof value === "string" ? value : null);
const filled = (value: unknown): value is string => typeof value === "string" && value !== "";

function readOpponent(value: unknown): NotesRequestOpponent | null {
  if (!isObject(value) || typeof value.nickname !== "string" || !filled(value.status)) return null;
  return { ...value, nickname: value.nickname, status: value.status };
}

/** One listed request, or what is wrong with it. */
function readNotesRequest(value: unknown): NotesRequest | string {
  if (!isObject(value)) return "not an object";
  if (!filled(value.request_id)) return "request_id is not a text";
  if (!filled(value.status)) return "status is not a text";
  const listed = value.opponents ?? [];
  if (!Array.isArray(listed)) return "opponents is not a list";
  const opponents: NotesRequestOpponent[] = [];
  for (const entry of listed) {
    const opponent = readOpponent(entry);
    if (opponent === null) return "an opponent without a nickname and status";
    opponents.push(opponent);
  }
  return {
    ...value,
    request_id: value.request_id,
    status: value.status,
    opponents,
    created_at: text(value.created_at),
    updated_at: text(value.updated_at),
    reason: text(value.reason),
  };
}

/**
 * The requests of a `cloud_notes_requests` answer. An answer that is not an
 * object, or whose `requests` is neither absent nor a list, fails with
 * "BAD_RESPONSE"; a request of the wrong shape is skipped.
 */
export function readNotesRequests(answer: unknown): ReadRecords<NotesRequest> {
  const listed = isObject(answer) ? (answer.requests ?? []) : null;
  if (!Array.isArray(listed)) throw { code: BAD_RESPONSE };
  const records: NotesRequest[] = [];
  const skipped: string[] = [];
  listed.forEach((value, index) => {
    const read = readNotesRequest(value);
    if (typeof read === "string") skipped.push(`#${index}: ${read}`);
    else records.push(read);
  });
  return { records, skipped };
}
