// The preview panel of the collect setup: what a collection of the chosen
// scope would find, or why there is nothing to show, and the problem of a
// failed preview or start.

import { Loader2, Search } from "lucide-react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import type { CollectPreviewResult, Scope } from "./setup";

interface CollectPreviewProps {
  scope: Scope;
  connected: boolean;
  checking: boolean;
  seconds: number;
  preview: CollectPreviewResult | null;
  problem: string | null;
  onCheck: () => void;
}

/** What a collection of the chosen scope would find on PokerCraft. */
export function CollectPreview({
  scope,
  connected,
  checking,
  seconds,
  preview,
  problem,
  onCheck,
}: CollectPreviewProps) {
  const { t, num, day, dateTime } = useI18n();
  if (scope === "zip") return <p className="collect-preview-box muted">{t("scope.zip.d")}</p>;
  if (!connected) return <p className="collect-preview-box muted">{t("preview.need_login")}</p>;
  if (checking) {
    return (
      <p className="collect-preview-box muted" role="status">
        <Loader2 size={14} className="spin" aria-hidden="true" /> {t("preview.checking", { s: seconds })}
      </p>
    );
  }
  if (preview !== null) {
    const entries = Array.isArray(preview.entries) ? preview.entries : [];
    return (
      <div className="collect-preview">
        {/* A start that failed while the table is shown must not pass in silence. */}
        {problem !== null && <ProblemLine problem={problem} />}
        <div className="collect-preview-head">
          <span>
            {t("preview.head", { count: entries.length, from: day(preview.from), to: day(preview.to), tz: preview.tz })}
          </span>
          <span className="pill neutral small">{t("preview.depth", { date: day(preview.history_from) })}</span>
        </div>
        {entries.length === 0 ? (
          <p className="muted">{t("preview.empty")}</p>
        ) : (
          <div className="collect-preview-scroll">
            <table className="dtable">
              <thead>
                <tr>
                  <th>{t("col.start")}</th>
                  <th>{t("col.tournament")}</th>
                  <th className="r">{t("col.hands")}</th>
                  <th>{t("col.status")}</th>
                </tr>
              </thead>
              <tbody>
                {entries.map((entry) => (
                  <tr key={entry.entry_id}>
                    <td className="num">{dateTime(entry.start)}</td>
                    <td>{entry.name}</td>
                    <td className="num r">{num(entry.hands)}</td>
                    <td>
                      <span className={classNames("pill", "small", entry.status)}>
                        {t(
                          scope === "new" && entry.status === "existing"
                            ? "entry.existing_skip"
                            : `entry.${entry.status}`,
                        )}
                      </span>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </div>
    );
  }
  return (
    <div className="collect-preview-box">
      <p className="muted">{t("preview.ask")}</p>
      {problem !== null && <ProblemLine problem={problem} />}
      <button type="button" className="btn" onClick={onCheck}>
        <Search size={15} aria-hidden="true" />
        {t("preview.check")}
      </button>
    </div>
  );
}

function ProblemLine({ problem }: { problem: string }) {
  const { t } = useI18n();
  return (
    <p className="collect-problem" role="alert">
      {problem} {t("preview.problem_hint")}
    </p>
  );
}
