// An opponent's Action Profit matrix against the pool's, street by street.

import { useState } from "react";
import { useAnalysis } from "../useAnalysis";
import { useI18n } from "../../i18n";
import { SegmentedChoice } from "../../widgets";
import {
  AP_DEFAULT_STREET,
  AP_STREETS,
  ApMatrix,
  streetName,
  type ApMatrixAnswer,
  type ApStreet,
} from "../../widgets/actionprofit";

export function ApPlayerCard({ playerId }: { playerId: string }) {
  const { t } = useI18n();
  const [street, setStreet] = useState<ApStreet>(AP_DEFAULT_STREET);
  const own = useAnalysis<ApMatrixAnswer>(
    "action_profit/matrix",
    { ap_street: street, ap_subject: playerId },
    { scoped: false },
  );
  const pool = useAnalysis<ApMatrixAnswer>(
    "action_profit/matrix",
    { ap_street: street, ap_subject: "pool" },
    { scoped: false },
  );
  if (own.data === null) return null;
  return (
    <section className="card ap-player" aria-labelledby="ap-pp-title">
      <div className="ap-card-head">
        <div>
          <h2 id="ap-pp-title" className="card-title">
            {t("ap.pp.title")}
          </h2>
          <p className="muted">{t("ap.pp.sub")}</p>
        </div>
        <SegmentedChoice
          label={t("ap.street")}
          value={street}
          options={AP_STREETS.map((value) => ({ value, label: streetName(value) }))}
          onChange={setStreet}
        />
      </div>
      <ApMatrix data={own.data} pool={pool.data} />
      <p className="muted ap-observational">{t("ap.observational")}</p>
    </section>
  );
}
