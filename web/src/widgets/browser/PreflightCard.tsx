// The browser checklist: asked from the worker on mount and every 10 s,
// listing what still needs fixing, and gone once the browser is ready.

import { AlertCircle, CheckCircle2, CircleDashed, Loader2, RefreshCw } from "lucide-react";
import { useId, useMemo, useSyncExternalStore } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import {
  checkLabel,
  checkStatus,
  failedCount,
  incidentExplanationKey,
  isChromeMode,
  openChecks,
  remedyStepKeys,
  type PreflightCheck,
} from "./browserChecks";
import { FixButtons } from "./FixButtons";
import { PreflightPoller } from "./preflightPoller";
import "./browser.css";

/** The code's own numbered remedy steps, without arguments (only the browser label). */
export function RemedySteps({ code }: { code: string }) {
  const { t } = useI18n();
  const keys = remedyStepKeys(code);
  if (keys.length === 0) return null;
  return (
    <ol className="remedy-steps">
      {keys.map((key) => (
        <li key={key}>{t(key)}</li>
      ))}
    </ol>
  );
}

export interface PreflightItemProps {
  item: PreflightCheck;
  onRecheck?: () => void;
}

const STATUS_ICONS = {
  ok: <CheckCircle2 size={18} aria-hidden="true" />,
  fail: <AlertCircle size={18} aria-hidden="true" />,
  unknown: <CircleDashed size={18} aria-hidden="true" />,
};

/** One check: its status icon and label, and for a failure its explanation, remedy steps and fixes. */
export function PreflightItem({ item, onRecheck }: PreflightItemProps) {
  const { t } = useI18n();
  const status = checkStatus(item);
  const label = checkLabel(item);
  const failedCode = status === "fail" && item.code ? item.code : null;
  return (
    <li className={classNames("pf-item", status)} data-check={item.id}>
      <span className={classNames("pf-icon", status)}>{STATUS_ICONS[status]}</span>
      <div className="pf-text">
        <div className="pf-label">
          {t(label.key, label.args)}
          {item.id === "downloads" && status === "unknown" && (
            <span className="faint pf-note"> {t("pf.downloads_unknown")}</span>
          )}
        </div>
        {failedCode !== null && (
          <div className="pf-fix">
            <p className="muted pf-explain">{t(incidentExplanationKey(failedCode, ["code"]), { code: failedCode })}</p>
            <RemedySteps code={failedCode} />
            <FixButtons code={failedCode} onDone={onRecheck} />
          </div>
        )}
      </div>
    </li>
  );
}

export function PreflightCard() {
  const { t } = useI18n();
  const { state, call } = useWorker();
  const headingId = useId();
  // The worker context's `call` stays the same for the page's life, and so does the poll.
  const poller = useMemo(() => new PreflightPoller(() => call("browser.preflight", {})), [call]);
  // The poll runs from mount to removal, also while the card shows nothing.
  const { result, busy } = useSyncExternalStore(poller.subscribe, poller.snapshot);

  // Until the first snapshot it is unknown whether the worker's browser is a real one.
  if (!state.loaded || state.fake || result?.ready === true) return null;

  const chrome = isChromeMode(result, state.browser, state.chrome);
  const failed = result === null ? 0 : failedCount(result);
  const recheck = () => void poller.check();

  return (
    <section className="card preflight-card" aria-labelledby={headingId}>
      <div className="pf-head">
        <h2 id={headingId} className="card-title">
          {t(chrome ? "pf.title_chrome" : "pf.title")}
        </h2>
        {failed > 0 && <span className="pill warn">{t("status.needs_setup.s", { n: failed })}</span>}
        <button type="button" className="btn pf-check" onClick={recheck} disabled={busy}>
          {busy ? (
            <Loader2 size={15} className="spin" aria-hidden="true" />
          ) : (
            <RefreshCw size={15} aria-hidden="true" />
          )}
          {t("pf.check")}
        </button>
      </div>
      <p className="muted pf-sub">{t(chrome ? "pf.subtitle_chrome" : "pf.subtitle")}</p>
      {result?.busy === true && <p className="faint pf-busy">{t(chrome ? "pf.busy_chrome" : "pf.busy")}</p>}
      {result !== null && (
        <ul className="pf-list">
          {openChecks(result).map((item) => (
            <PreflightItem key={item.id} item={item} onRecheck={recheck} />
          ))}
        </ul>
      )}
      {!chrome && <p className="faint pf-keys">{t("pf.keys_note")}</p>}
    </section>
  );
}
