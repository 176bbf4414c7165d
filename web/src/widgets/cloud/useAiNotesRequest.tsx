// The AI-note request flow as views use it: start it for some opponents and
// place its status line (and the sign-in prompt) where it belongs.

import { X } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { currentCloudSync, currentNotesSync } from "../../cloud";
import { useI18n } from "../../i18n";
import { AI_IDLE, flowLine, signInAndSend, startAiRequest, type AiFlowState, type Opponent } from "./aiRequest";
import { ConfirmDialog } from "./ConfirmDialog";
import { useCloudServices } from "./services";

export interface AiNotesRequest {
  start: (opponents: readonly Opponent[]) => void;
  /** True while the flow works or waits for the sign-in answer. */
  busy: boolean;
  /** The flow's status line or sign-in prompt, placed by the caller. */
  ui: ReactNode;
}

export function useAiNotesRequest(): AiNotesRequest {
  const { t } = useI18n();
  const services = useCloudServices();
  const [state, setState] = useState<AiFlowState>(AI_IDLE);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const deps = useCallback(
    () => ({
      ...services,
      requestPoll: () => currentNotesSync()?.requestPoll(),
      set: (next: AiFlowState) => {
        if (live.current) setState(next);
      },
    }),
    [services],
  );

  // One run at a time: a second click while the sign-in check is under way
  // (before the flow shows busy) must not send the same opponents twice.
  const running = useRef(false);
  const once = useCallback((run: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    void run().finally(() => {
      running.current = false;
    });
  }, []);

  const start = useCallback(
    (opponents: readonly Opponent[]) => once(() => startAiRequest(opponents, deps())),
    [deps, once],
  );

  const signIn = (opps: Opponent[]) =>
    once(() => signInAndSend(opps, { ...deps(), requestMe: () => currentCloudSync()?.requestMe() }));

  const line = flowLine(state);
  const ui = (
    <>
      {line !== null && (
        <div className={line.alert ? "ai-line error" : "ai-line"} role={line.alert ? "alert" : "status"}>
          <span>{t(line.key, line.args)}</span>
          {line.closable && (
            <button
              type="button"
              className="btn icon ai-line-close"
              aria-label={t("ai.cancel")}
              onClick={() => setState(AI_IDLE)}
            >
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </div>
      )}
      {state.kind === "signin" && (
        <ConfirmDialog
          title={t("ai.signin_title")}
          body={t("ai.signin_body")}
          confirmLabel={t("ai.signin")}
          cancelLabel={t("ai.cancel")}
          onConfirm={() => signIn(state.opps)}
          onCancel={() => setState(AI_IDLE)}
        />
      )}
    </>
  );
  return { start, busy: state.kind === "busy" || state.kind === "signin", ui };
}

/** The opponent page's request of one AI note. */
export function AiNoteButton({ nickname, brand }: Opponent) {
  const { t } = useI18n();
  const { start, busy, ui } = useAiNotesRequest();
  return (
    <div className="ai-note-button">
      <button type="button" className="btn ai" disabled={busy} onClick={() => start([{ nickname, brand }])}>
        {t("ai.request_one")}
      </button>
      {ui}
    </div>
  );
}
