// One account of the library: who it is, how many hands it holds over which
// days, how well its opponents are named and when it was last collected.

import { KeyValue, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { setViewAccount, type Go } from "../../navigation";
import type { AccountRecord } from "../../worker";
import { accountHealth, daysAgoLabel, type HealthTone } from "./health";
import { useCollectResults } from "./useCollectResults";

export interface LibraryAccountCardProps {
  account: AccountRecord;
  now: number;
  go: Go;
}

function Toned({ tone, children, title }: { tone: HealthTone; children: string; title?: string }) {
  const marked = tone === "warn" || tone === "crit";
  return (
    <span className={classNames("lib-toned", tone ?? "")} title={title}>
      {marked && <span className={classNames("dot", tone)} aria-hidden="true" />}
      {children}
    </span>
  );
}

export function LibraryAccountCard({ account, now, go }: LibraryAccountCardProps) {
  const { t, num, pct, day, when } = useI18n();
  const collectResults = useCollectResults(go);
  const health = accountHealth(account, now);
  const coverage = account.coverage;
  const range = coverage?.from ? `${day(coverage.from)} → ${day(coverage.to)}` : "—";
  const openAnalysis = () => {
    setViewAccount(account.account_id);
    go("overview");
  };

  return (
    <article className="card lib-account" aria-label={account.nickname}>
      <header className="lib-account-head">
        <span className="avatar" aria-hidden="true">
          {account.nickname.charAt(0).toUpperCase()}
        </span>
        <div className="lib-account-name">
          <strong>{account.nickname}</strong>
          <span className="faint">{account.brand}</span>
        </div>
        {health.active && <span className="pill good">{t("lib.logged_in")}</span>}
      </header>
      <KeyValue label={t("acct.hands")} value={num(health.hands)} />
      <KeyValue label={t("acct.range")} value={range} />
      <KeyValue
        label={t("acct.named")}
        value={health.hands > 0 ? <Toned tone={health.namedTone}>{pct(health.named, health.hands)}</Toned> : "—"}
      />
      <KeyValue
        label={t("acct.last")}
        value={
          <Toned tone={health.freshTone} title={daysAgoLabel(health.daysSince, t)}>
            {when(coverage?.last_collected_at ?? null)}
          </Toned>
        }
      />
      <div className="lib-account-links">
        <button type="button" className="link" onClick={() => go("collect")}>
          {t("acct.collect")}
        </button>
        <button type="button" className="link" onClick={openAnalysis}>
          {t("acct.analysis")}
        </button>
        {health.active && (
          <button type="button" className="link" title={t("acct.results_d")} onClick={collectResults}>
            {t("acct.results")}
          </button>
        )}
      </div>
    </article>
  );
}
