// The lead card of the collect setup: the one next step the state calls for
// (wait for the identification, connect, resume, a first or a new
// collection), with the payouts line when buy-ins are missing.

import { Download, Loader2, PlugZap, RotateCcw } from "lucide-react";
import type { ReactNode } from "react";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { LeadCard } from "../../widgets";
import { useWorker } from "../../worker";
import type { SetupDecision } from "./setup";

export interface SetupLeadCardProps {
  decision: SetupDecision;
  busy: boolean;
  resumableCount: number;
  /** Tournaments without a buy-in when the payouts line is offered, else null. */
  payoutsMissing: number | null;
  onStart: () => void;
  onCheck: () => void;
  go: Go;
}

export function SetupLeadCard({
  decision,
  busy,
  resumableCount,
  payoutsMissing,
  onStart,
  onCheck,
  go,
}: SetupLeadCardProps) {
  const { t, day, when } = useI18n();
  const { call } = useWorker();
  const eyebrow = t("setup.lead_label");
  const openLogin = () => void call("browser.open_login", {});

  switch (decision.kind) {
    case "identifying":
      return (
        <LeadCard
          tone="neutral"
          busy
          eyebrow={eyebrow}
          icon={<Loader2 size={18} className="spin" />}
          title={t("setup.identifying.t")}
        >
          <p>{t("setup.identifying.d")}</p>
        </LeadCard>
      );
    case "connect":
      return (
        <LeadCard
          tone="warn"
          eyebrow={eyebrow}
          icon={<PlugZap size={18} />}
          title={t(`setup.connect.${decision.reason}.t`)}
          actions={
            <>
              <button type="button" className="btn primary" onClick={openLogin}>
                {t("setup.connect.go")}
              </button>
              <button type="button" className="link" onClick={() => go("collect/zip")}>
                {t("setup.zip_alt")}
              </button>
            </>
          }
        >
          <p>{t(`setup.connect.${decision.reason}.d`)}</p>
          {decision.resumable && <p>{t("setup.connect.resume_note")}</p>}
        </LeadCard>
      );
    case "resume": {
      const job = decision.job;
      const others = resumableCount - 1;
      return (
        <LeadCard
          tone="accent"
          eyebrow={eyebrow}
          icon={<RotateCcw size={18} />}
          title={t("setup.resume.t", {
            nick: job.account?.nickname || "—",
            from: day(job.params?.from),
            to: day(job.params?.to),
          })}
          actions={
            <button
              type="button"
              className="btn primary"
              disabled={busy}
              onClick={() => void call("collect.resume", { job_id: job.job_id })}
            >
              {t("setup.resume.go")}
            </button>
          }
        >
          <p>{t("setup.resume.d", { imported: job.counters?.hands_imported ?? 0 })}</p>
          {others > 0 && <p>{t("setup.resume.more", { count: others })}</p>}
        </LeadCard>
      );
    }
    case "first":
    case "new": {
      const fresh = decision.kind === "new" && decision.fresh;
      let title: string;
      let body: string;
      if (decision.kind === "first") {
        title = t("setup.first.t", { nick: decision.nick });
        body = t("setup.first.d", { from: day(decision.from) });
      } else {
        const args = { nick: decision.nick, when: when(decision.lastCollectedAt), last: day(decision.lastDay) };
        title = t(fresh ? "setup.new.fresh_t" : "setup.new.t", args);
        body = t(fresh ? "setup.new.fresh_d" : "setup.new.d", { from: day(decision.from) });
      }
      const payouts: ReactNode = payoutsMissing !== null && (
        <p className="collect-payouts">
          {t("setup.payouts", { count: payoutsMissing })}{" "}
          <button
            type="button"
            className="link"
            title={t("acct.results_d")}
            disabled={busy}
            onClick={() => void call("collect.results", {})}
          >
            {t("acct.results")}
          </button>
        </p>
      );
      return (
        <LeadCard
          tone={fresh ? "good" : "accent"}
          eyebrow={eyebrow}
          icon={<Download size={18} />}
          title={title}
          actions={
            <>
              <button type="button" className="btn primary" disabled={busy} onClick={onStart}>
                {t("setup.new.go")}
              </button>
              <button type="button" className="btn" disabled={busy} onClick={onCheck}>
                {t("setup.check_first")}
              </button>
            </>
          }
        >
          <p>{body}</p>
          <p className="collect-connected">
            <span className="dot good" aria-hidden="true" />{" "}
            {t("setup.connected", { nick: decision.nick, brand: decision.brand })}
            {" ·"}{" "}
            <button type="button" className="link" onClick={openLogin}>
              {t("conn.open")}
            </button>
          </p>
          {payouts}
        </LeadCard>
      );
    }
  }
}
