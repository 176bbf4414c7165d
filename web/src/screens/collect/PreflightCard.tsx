// The browser checklist: asked from the worker on mount and every 10 s,
// listing what still needs fixing, and gone once the browser is ready.

import { AlertCircle, CheckCircle2, CircleDashed, Loader2, RefreshCw } from "lucide-react";
import { useCallback, useEffect, useId, useState } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import {
  PREFLIGHT_INTERVAL,
  checkLabel,
  checkStatus,
  failedCount,
  incidentExplanationKey,
  isChromeMode,
  openChecks,
  readPreflightResult,
  remedyStepKeys,
  type PreflightCheck,
  type PreflightResult,
} from "./browserChecks";
import { FixButtons } from "./FixButtons";
import { useMounted } from "./hooks";
import "./collect.css";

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
  const mounted = useMounted();
  const headingId = useId();
  const [result, setResult] = useState<PreflightResult | null>(null);
  // Checks may overlap (the poll does not wait); the card is busy while any runs.
  const [inFlight, setInFlight] = useState(0);

  const check = useCallback(async () => {
    setInFlight((n) => n + 1);
    const answer = readPreflightResult(await call("browser.preflight", {}));
    if (!mounted.current) return;
    setInFlight((n) => n - 1);
    // The answer that arrives last wins; a failed check keeps the previous one.
    if (answer !== null) setResult(answer);
  }, [call, mounted]);

  useEffect(() => {
    void check();
    const timer = setInterval(() => void check(), PREFLIGHT_INTERVAL);
    return () => clearInterval(timer);
  }, [check]);

  if (state.fake || result?.ready === true) return null;

  const chrome = isChromeMode(result, state.browser, state.chrome);
  const failed = result === null ? 0 : failedCount(result);
  const busy = inFlight > 0;
  const recheck = () => void check();

  return (
    <section className="card preflight-card" aria-labelledby={headingId}>
      <div className="pf-head">
        <h2 id={headingId} className="card-title">
          {t(chrome ? "pf.title_chrome" : "pf.title")}
        </h2>
        {failed > 0 && <span className="pill warn">{t("status.needs_setup.s", { n: failed })}</span>}
        <button type="button" className="btn pf-check" onClick={recheck} disabled={busy}>
          {busy ? <Loader2 size={15} className="spin" aria-hidden="true" /> : <RefreshCw size={15} aria-hidden="true" />}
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
