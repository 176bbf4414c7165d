// The accounts whose tournaments still lack a buy-in: the recent days they
// fell on, the places that probably paid, and the button that fetches the
// results of those days for the account logged in.

import { AlertCircle, Trophy } from "lucide-react";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { useWorker } from "../../worker";
import { GAP_CASHES_SHOWN, GAP_DAYS_SHOWN, type PayoutGap } from "./gaps";
import { useCollectResults } from "./useCollectResults";

export interface PayoutGapsCardProps {
  gaps: readonly PayoutGap[];
  go: Go;
}

export function PayoutGapsCard({ gaps, go }: PayoutGapsCardProps) {
  const { t } = useI18n();
  if (gaps.length === 0) return null;
  return (
    <section className="card lib-gaps" aria-labelledby="lib-gaps-title">
      <div className="lib-gaps-head">
        <AlertCircle size={18} aria-hidden="true" className="lib-gaps-icon" />
        <div>
          <h2 className="card-title" id="lib-gaps-title">
            {t("lib.pg.title")}
          </h2>
          <p className="faint">{t("lib.pg.sub")}</p>
        </div>
      </div>
      {gaps.map((gap) => (
        <GapAccount key={`${gap.brand}\u0000${gap.nickname}`} gap={gap} go={go} />
      ))}
    </section>
  );
}

function GapAccount({ gap, go }: { gap: PayoutGap; go: Go }) {
  const { t, num, dateShort } = useI18n();
  const { state } = useWorker();
  const collectResults = useCollectResults(go);
  const days = gap.recentDays.length;
  const account = state.account;
  const loggedInAsOwner =
    state.browser.status === "connected" &&
    account !== null &&
    account.nickname === gap.nickname &&
    account.brand === gap.brand;
  // Days are calendar dates: shown at noon, so every zone gives the same date.
  const dayText = (day: string) => (day === "" ? "—" : dateShort(`${day}T12:00:00`));

  return (
    <div className="lib-gap">
      <p>
        <strong>{gap.nickname}</strong>{" "}
        <span className="muted">{t("lib.pg.coverage", { have: gap.withMoney, total: gap.entries })}</span>
      </p>
      {gap.recentMissing > 0 && (
        <>
          <p>{t("lib.pg.recent", { n: num(gap.recentMissing), days })}</p>
          <ul className="lib-gap-days">
            {gap.recentDays.slice(0, GAP_DAYS_SHOWN).map((entry) => (
              <li key={entry.day} className="chip">
                {dayText(entry.day)} · {num(entry.missing)}
              </li>
            ))}
            {days > GAP_DAYS_SHOWN && <li className="faint">{t("lib.pg.more_days", { n: days - GAP_DAYS_SHOWN })}</li>}
          </ul>
        </>
      )}
      {gap.cashes.length > 0 && (
        <ul className="lib-gap-cashes">
          {gap.cashes.slice(0, GAP_CASHES_SHOWN).map((cash, index) => (
            <li key={index}>
              <Trophy size={14} aria-hidden="true" />{" "}
              {t("lib.pg.cash", {
                rank: cash.rank,
                players: cash.players === null ? "?" : num(cash.players),
                name: cash.name,
                day: dayText(cash.day),
              })}
            </li>
          ))}
        </ul>
      )}
      {gap.oldMissing > 0 && <p className="faint">{t("lib.pg.old", { n: num(gap.oldMissing) })}</p>}
      {gap.recentMissing > 0 && (
        <div className="lib-gap-actions">
          <button type="button" className="btn primary" disabled={!loggedInAsOwner} onClick={collectResults}>
            {t("lib.pg.retry", { n: days })}
          </button>
          {!loggedInAsOwner && <span className="muted">{t("lib.pg.login", { nick: gap.nickname })}</span>}
        </div>
      )}
    </div>
  );
}
