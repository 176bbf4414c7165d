// The Chrome extension card of the welcome panel: asks the worker for the
// browser checklist at once and every 5 s, shows the extension's item and
// tells the owner whether the extension is running.

import { Loader2, Puzzle } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useI18n } from "../../i18n";
import { PreflightItem, readPreflightResult, type PreflightCheck } from "../../widgets/browser";
import { useWorker } from "../../worker";
import { EXTENSION_CHECK_ID, EXTENSION_POLL_INTERVAL } from "./onboardingSteps";

export interface ExtensionCardProps {
  /** Called with every answer: whether the extension's check is "ok". */
  onReady: (ready: boolean) => void;
}

/** The extension's item of a checklist answer, or null when the answer or the item is missing. */
export function extensionItem(answer: unknown): PreflightCheck | null {
  return readPreflightResult(answer)?.items.find((item) => item.id === EXTENSION_CHECK_ID) ?? null;
}

export function ExtensionCard({ onReady }: ExtensionCardProps) {
  const { t } = useI18n();
  const { call } = useWorker();
  const [item, setItem] = useState<PreflightCheck | null>(null);
  const mounted = useRef(true);
  const report = useRef(onReady);
  useEffect(() => {
    report.current = onReady;
  });

  // The poll does not wait for a check in flight; the answer that arrives last is shown.
  const check = useCallback(async () => {
    const found = extensionItem(await call("browser.preflight", {}));
    if (!mounted.current) return;
    setItem(found);
    report.current(found?.status === "ok");
  }, [call]);

  useEffect(() => {
    mounted.current = true;
    void check();
    const timer = setInterval(() => void check(), EXTENSION_POLL_INTERVAL);
    return () => {
      mounted.current = false;
      clearInterval(timer);
    };
  }, [check]);

  return (
    <section className="ob-ext card" aria-labelledby="ob-ext-title">
      <div className="ob-ext-head">
        <Puzzle size={18} className="ob-ext-icon" aria-hidden="true" />
        <h2 id="ob-ext-title" className="card-title">
          {t("ob.ext.title")}
        </h2>
      </div>
      {item?.status !== "ok" && <p className="muted ob-ext-body">{t("ob.ext.body")}</p>}
      {item === null ? (
        <p className="muted ob-ext-loading" role="status">
          <Loader2 size={15} className="spin" aria-hidden="true" />
          {t("pf.check")}
        </p>
      ) : (
        <ul className="pf-list ob-ext-list">
          <PreflightItem item={item} onRecheck={() => void check()} />
        </ul>
      )}
    </section>
  );
}
