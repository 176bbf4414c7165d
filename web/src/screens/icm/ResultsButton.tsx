// The button that asks the worker to fetch missing results and payouts.

import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { go } from "../../navigation";
import { useWorker } from "../../worker";

/** Asks the worker to fetch missing results and payouts, then opens the collection screen. */
export function ResultsButton({ primary = false }: { primary?: boolean }) {
  const { t } = useI18n();
  const { call } = useWorker();
  const [busy, setBusy] = useState(false);
  const onClick = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const result = await call("collect.results", {});
      if (result) go("collect");
    } finally {
      setBusy(false);
    }
  };
  return (
    <button type="button" className={classNames("btn", primary && "primary")} aria-busy={busy} onClick={onClick}>
      <RefreshCw size={14} className={busy ? "spin" : undefined} aria-hidden="true" />
      {t("icm.cov_action")}
    </button>
  );
}
