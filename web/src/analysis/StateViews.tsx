// The views with which every analysis screen shows that it is loading, that
// it failed, that there is no analysis yet, or that the selected account has
// none.

import { CircleAlert, Database, LoaderCircle, UserX } from "lucide-react";
import type { ReactElement } from "react";
import { go } from "../navigation/router";
import { ALL_ACCOUNTS, setViewAccount, useViewAccount } from "../navigation/viewAccount";
import { useI18n, type I18n } from "../i18n";
import { useWorker, type AccountRecord } from "../worker";
import type { AnalysisResult } from "./useAnalysis";

/** The error code of an empty analysis database. */
export const ANALYSIS_EMPTY = "ANALYSIS_EMPTY";

export function LoadingState({ label }: { label?: string }) {
  const { t } = useI18n();
  return (
    <div className="an-state an-loading" role="status">
      <LoaderCircle className="spin" size={18} aria-hidden="true" />
      <span>{label ?? t("an.loading")}</span>
    </div>
  );
}

export interface ErrorStateProps {
  code: string;
  onRetry?: () => void;
}

export function ErrorState({ code, onRetry }: ErrorStateProps) {
  const { t } = useI18n();
  if (code === ANALYSIS_EMPTY) return <EmptyAnalysis />;
  return (
    <div className="an-state an-error">
      <p className="an-error-line" role="alert">
        <CircleAlert size={16} aria-hidden="true" />
        <span>{t("an.failed", { code })}</span>
      </p>
      {onRetry !== undefined && (
        <button type="button" className="btn" onClick={onRetry}>
          {t("an.retry")}
        </button>
      )}
    </div>
  );
}

export function EmptyAnalysis() {
  const { t } = useI18n();
  return (
    <div className="card">
      <div className="empty">
        <Database size={28} aria-hidden="true" />
        <h2 className="empty-title">{t("an.none_title")}</h2>
        <p>{t("an.none_body")}</p>
        <button type="button" className="btn primary" onClick={() => go("collect")}>
          {t("an.none_collect")}
        </button>
        <button type="button" className="btn" onClick={() => go("collect/zip")}>
          {t("an.none_zip")}
        </button>
      </div>
    </div>
  );
}

export function UnanalysedAccount({ account }: { account: AccountRecord }) {
  const { t } = useI18n();
  const nick = account.nickname;
  const noHands = !(Number(account.coverage?.hands) > 0);
  return (
    <div className="card">
      <div className="empty">
        <UserX size={28} aria-hidden="true" />
        <h2 className="empty-title">{t("an.unanalysed_title", { nick })}</h2>
        <p>{t(noHands ? "an.unanalysed.no_hands" : "an.unanalysed.not_built", { nick })}</p>
        {noHands ? (
          <button type="button" className="btn primary" onClick={() => go("collect")}>
            {t("an.none_collect")}
          </button>
        ) : (
          <button type="button" className="btn primary" onClick={() => go("library")}>
            {t("an.open_library")}
          </button>
        )}
        <button type="button" className="btn" onClick={() => setViewAccount(ALL_ACCOUNTS)}>
          {t("an.show_all")}
        </button>
      </div>
    </div>
  );
}

/**
 * The state view that stands in for a screen's content, or null when the
 * content can be shown: an unanalysed account first, then the first
 * failure, then any result still without data.
 */
export function analysisGate(results: ReadonlyArray<AnalysisResult<unknown>>): ReactElement | null {
  const unanalysed = results.find((r) => r.unanalysed !== null)?.unanalysed;
  if (unanalysed) return <UnanalysedAccount account={unanalysed} />;
  const error = results.find((r) => r.error !== null)?.error;
  if (error) return error === ANALYSIS_EMPTY ? <EmptyAnalysis /> : <ErrorState code={error} />;
  if (results.some((r) => r.data === null || r.data === undefined)) return <LoadingState />;
  return null;
}

export function anyLoading(results: ReadonlyArray<AnalysisResult<unknown>>): boolean {
  return results.some((r) => r.loading);
}

/** The view account's nickname and brand, or "All accounts" for "all" or an account the store does not know. */
export function scopeLabel(viewAccount: string, accounts: readonly AccountRecord[], t: I18n["t"]): string {
  const account = viewAccount === ALL_ACCOUNTS ? undefined : accounts.find((a) => a.account_id === viewAccount);
  return account === undefined ? t("an.scope_all") : `${account.nickname} · ${account.brand}`;
}

/** `scopeLabel` of the current view account. */
export function useScopeLabel(): string {
  const { t } = useI18n();
  const { state } = useWorker();
  return scopeLabel(useViewAccount(), state.accounts, t);
}
