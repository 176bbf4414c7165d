// The service's AI-note requests, and the AI-notes stat tile.

import { useEffect, useState } from "react";
import { SIGN_IN_CODES, useNotesSync, type NotesRequest } from "../../cloud";
import { hasString, useI18n } from "../../i18n";
import type { StripItem } from "../../widgets";
import { useCloudServices } from "../../widgets/cloud";
import { REQUESTS_SHOWN, aiStatView, requestProgress } from "./notesList";

/** The stat tile of the AI notes; its first showing asks the notes engine to poll. */
export function useAiNotesStat(): StripItem {
  const { t, when } = useI18n();
  const { inShell } = useCloudServices();
  const { sync, status } = useNotesSync();
  useEffect(() => {
    if (sync === null) return;
    sync.requestPoll();
    void sync.tick();
  }, [sync]);
  // Outside the desktop app no engine runs: say so rather than wait forever.
  if (!inShell) return { label: t("ai.card"), value: "—", sub: t("ai.no_shell") };
  const view = aiStatView(status, (at) => when(at));
  return { label: t("ai.card"), value: view.value, sub: t(view.sub.key, view.sub.args), tone: view.tone };
}

export function AiRequestsCard() {
  const { t, dateTime } = useI18n();
  const { api, workerApi, inShell } = useCloudServices();
  const { sync, status } = useNotesSync();
  const [cancelling, setCancelling] = useState<ReadonlySet<string>>(new Set());

  const poll = () => {
    sync?.requestPoll();
    void sync?.tick();
  };

  const cancel = async (requestId: string) => {
    setCancelling((ids) => new Set(ids).add(requestId));
    try {
      await api.notesCancel(await workerApi.installationId(), requestId);
    } catch {
      // The next poll shows the request as it stands.
    }
    setCancelling((ids) => {
      const next = new Set(ids);
      next.delete(requestId);
      return next;
    });
    poll();
  };

  let body;
  if (!inShell) {
    body = <p className="muted">{t("ai.no_shell")}</p>;
  } else if (status.error !== null) {
    body = SIGN_IN_CODES.has(status.error.code) ? (
      <p className="muted">{t("ai.requests_signin")}</p>
    ) : (
      <p className="notes-error" role="alert">
        {t("ai.requests_error", { code: status.error.code })}
      </p>
    );
  } else if (status.requests.length === 0) {
    body = <p className="muted">{t("ai.requests_none")}</p>;
  } else {
    const rest = status.requests.length - REQUESTS_SHOWN;
    body = (
      <ul className="ai-requests">
        {status.requests.slice(0, REQUESTS_SHOWN).map((request) => (
          <RequestItem
            key={request.request_id}
            request={request}
            local={status.local.find((item) => item.request_id === request.request_id)}
            failure={status.failed[request.request_id]}
            cancelling={cancelling.has(request.request_id)}
            onCancel={() => void cancel(request.request_id)}
            dateText={(at) => dateTime(at)}
          />
        ))}
        {rest > 0 && <li className="muted">{t("ai.requests_more", { n: rest })}</li>}
      </ul>
    );
  }

  return (
    <section className="card notes-card" aria-labelledby="ai-requests-title">
      <div className="notes-card-head">
        <h2 className="card-title" id="ai-requests-title">
          {t("ai.requests")}
        </h2>
        {sync !== null && (
          <button type="button" className="link" onClick={poll}>
            {t("ai.refresh")}
          </button>
        )}
      </div>
      {body}
    </section>
  );
}

interface RequestItemProps {
  request: NotesRequest;
  local?: { imported_at?: string | null; import_error?: string | null };
  /** Why the last poll could not bring the request's notes in. */
  failure?: string;
  cancelling: boolean;
  onCancel: () => void;
  dateText: (at: string) => string;
}

const STATUS_TONES: Record<string, string> = { done: "good", failed: "crit", in_progress: "ai", queued: "neutral" };

function RequestItem({ request, local, failure, cancelling, onCancel, dateText }: RequestItemProps) {
  const { t } = useI18n();
  const opponents = request.opponents ?? [];
  const { done, total } = requestProgress(request);
  const importError = local?.import_error || failure;
  // A status this page has no text for is shown as the service gave it.
  const statusKey = `ai.status.${request.status}`;
  return (
    <li className="ai-request">
      <div className="ai-request-head">
        <span className={`pill ${STATUS_TONES[request.status] ?? "neutral"}`}>
          {hasString(statusKey) ? t(statusKey) : request.status}
        </span>
        <span className="num">
          {t("ai.req_line", { date: request.created_at ? dateText(request.created_at) : "—", count: opponents.length })}
        </span>
        {request.status === "queued" && (
          <button type="button" className="link" disabled={cancelling} onClick={onCancel}>
            {t("ai.cancel_req")}
          </button>
        )}
      </div>
      <div className="ai-request-names">{opponents.map((o) => o.nickname).join(", ")}</div>
      <div className="ai-request-notes muted">
        {done > 0 && <span>{t("ai.req_done", { done, total })}</span>}
        {local?.imported_at && <span>{t("ai.req_imported")}</span>}
        {importError && <span className="notes-error">{t("ai.req_import_error", { reason: importError })}</span>}
        {request.reason && <span>{t("ai.req_reason", { reason: request.reason })}</span>}
      </div>
    </li>
  );
}
