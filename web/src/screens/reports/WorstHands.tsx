// The costliest starting-hand classes.

import { navigate } from "../../navigation";
import { useI18n } from "../../i18n";
import { SignedNumber, useNumberFormat } from "../../widgets";
import type { ReportsAnswer } from "./reports";

export function WorstHands({ reports }: { reports: ReportsAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const rows = reports.by_hand_class_worst ?? [];
  const max = Math.max(1, ...rows.map((row) => Math.abs(Number(row.net_bb) || 0)));
  return (
    <div>
      <h3 className="card-title">{t("rp.worst")}</h3>
      <p className="card-sub muted">{t("rp.worst_sub")}</p>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <ul className="rp-worst">
          {rows.map((row) => {
            const net = format.signed(row.net_bb, 0);
            const ev = format.signed(row.ev_bb, 0);
            return (
              <li key={row.cls}>
                <button
                  type="button"
                  className="rp-worst-row"
                  aria-label={`${row.cls}: ${net} bb, EV ${ev} bb, n=${row.n}. ${t("rp.open_hands")}`}
                  onClick={() => navigate("hands", { cards: row.cls })}
                >
                  <span className="rp-worst-cls">{row.cls}</span>
                  <span className="rp-worst-track" aria-hidden="true">
                    <span style={{ width: `${(Math.abs(Number(row.net_bb) || 0) / max) * 100}%` }} />
                  </span>
                  <SignedNumber v={row.net_bb} digits={0} />
                  <span className="muted num">EV {ev}</span>
                  <span className="faint num">n {format.int(row.n)}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
