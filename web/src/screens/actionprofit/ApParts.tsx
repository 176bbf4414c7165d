// The Action Profit screen's parts: the analysis status, the groups table
// and the decisions one by one.

import { AlertTriangle, Info } from "lucide-react";
import { Banner, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { ApCiBar, ApMean, ciScale, decisionLabel } from "../../widgets/actionprofit";
import {
  InlineCards,
  RowLink,
  SignedNumber,
  keyActivate,
  positionLabel,
  rowClick,
  useNumberFormat,
  workerTimeText,
} from "../../widgets";
import { groupRowPatch, groupValueLabel, type ApGroup } from "./apQuery";
import type { ApGroupRow, ApOccurrence, ApSummaryAnswer } from "./types";

export function ApStatus({ status }: { status: ApSummaryAnswer["status"] }) {
  const { t } = useI18n();
  if (!status) return null;
  const coverage = status.coverage ?? {};
  const reasons = Object.entries(coverage.reasons ?? {});
  const line =
    t("ap.coverage", {
      valid: coverage.valid ?? 0,
      excluded: coverage.excluded ?? 0,
      none: coverage.no_decisions ?? 0,
    }) +
    (reasons.length > 0
      ? ` · ${t("ap.coverage_reasons", { list: reasons.map(([code, count]) => `${t(`ap.reason.${code}`)} ${count}`).join(", ") })}`
      : "");
  return (
    <div className="ap-status">
      {status.state === "not_built" && (
        <Banner tone="warn" icon={<AlertTriangle size={16} />}>
          {t("ap.state.not_built")}
        </Banner>
      )}
      {status.state === "partial" && (
        <Banner tone="accent" icon={<Info size={16} />}>
          {t("ap.state.partial", { n: coverage.not_built ?? 0 })}
        </Banner>
      )}
      <p className="muted ap-coverage">{line}</p>
    </div>
  );
}

export interface ApGroupsTableProps {
  groups: readonly ApGroupRow[];
  group: ApGroup;
  onPick: (patch: Record<string, string>) => void;
}

export function ApGroupsTable({ groups, group, onPick }: ApGroupsTableProps) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const scale = ciScale(groups);
  return (
    <div className="ap-table-wrap">
      <table className="dtable ap-groups">
        <thead>
          <tr>
            <th>{t(`ap.group.${group.key}`)}</th>
            <th className="r">{t("ap.col.n")}</th>
            <th className="r">{t("ap.col.hands")}</th>
            <th className="r">{t("ap.col.positive")}</th>
            <th className="r">{t("ap.col.mean")}</th>
            <th>{t("ap.col.ci")}</th>
            <th className="r">{t("ap.col.median")}</th>
            <th className="r">{t("ap.col.spread")}</th>
          </tr>
        </thead>
        <tbody>
          {groups.map((row, i) => {
            const label = groupValueLabel(t, positionLabel, group, row.key);
            const patch = groupRowPatch(group, row.key);
            const open =
              patch === null
                ? {}
                : {
                    ...keyActivate(() => onPick(patch)),
                    className: "row-click",
                    "aria-label": `${label}: ${t("ap.detail.open")}`,
                  };
            const hasRange = typeof row.ci_lo === "number" && typeof row.ci_hi === "number";
            return (
              <tr key={`${String(row.key)}-${i}`} {...open}>
                <td>
                  {label}
                  {(row.sample === "very_small" || row.sample === "small") && (
                    <span className="ap-sample faint"> {t(`ap.sample.${row.sample}`)}</span>
                  )}
                </td>
                <td className="r num">{format.int(row.n)}</td>
                <td className="r num faint">{format.int(row.hands)}</td>
                <td className="r num">{typeof row.positive === "number" ? `${format.int(row.positive)}%` : "—"}</td>
                <td className="r">
                  <ApMean s={row} />
                </td>
                <td>
                  <div className="ap-ci-cell">
                    <ApCiBar s={row} scale={scale} />
                    <span className="num faint">
                      {hasRange ? `${format.signed(row.ci_lo)} … ${format.signed(row.ci_hi)}` : "—"}
                    </span>
                  </div>
                </td>
                <td className="r num">{format.signed(row.median)}</td>
                <td className="r num">
                  {format.signed(row.p10)} – {format.signed(row.p90)}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

export function ApOccurrences({ items, cards = true }: { items: readonly ApOccurrence[]; cards?: boolean }) {
  const { t, dateTime } = useI18n();
  const format = useNumberFormat();
  return (
    <div className="ap-table-wrap">
      <table className="dtable ap-occ">
        <thead>
          <tr>
            <th>{t("ap.occ.col.time")}</th>
            <th>{t("ap.occ.col.tournament")}</th>
            <th>{t("ap.occ.col.position")}</th>
            {cards && <th>{t("ap.occ.col.cards")}</th>}
            <th>{t("ap.occ.col.board")}</th>
            <th>{t("ap.occ.col.decision")}</th>
            <th className="r">{t("ap.occ.col.pot")}</th>
            <th className="r">{t("ap.occ.col.ap")}</th>
            <th className="r">{t("ap.occ.col.net")}</th>
          </tr>
        </thead>
        <tbody>
          {items.map((item) => {
            const href = `${itemHref("hands", item.hand_id)}?at=${item.seq}`;
            const time = workerTimeText(item.played_at ?? "");
            return (
              <tr key={`${item.hand_id}-${item.seq}`} {...rowClick(href)}>
                <td className="num">
                  <RowLink href={href} label={t("ap.occ.open", { id: item.hand_id })}>
                    {time === null ? "—" : dateTime(time)}
                  </RowLink>
                </td>
                <td className="ap-occ-tour">{item.tournament || "—"}</td>
                <td>{item.position ? positionLabel(item.position) : "—"}</td>
                {cards && (
                  <td>
                    <InlineCards cards={item.cards ?? ""} />
                  </td>
                )}
                <td>
                  <InlineCards cards={item.board ?? ""} />
                </td>
                <td>
                  {decisionLabel(t, item.act, item.tag, item.size_bucket)}
                  {item.all_in && <span className={classNames("pill", "ap-allin")}>{t("ap.occ.allin")}</span>}
                  {item.spot && <span className="faint"> {t(`ap.spot.${item.spot}`)}</span>}
                </td>
                <td className="r num">{format.one(item.pot_bb)}</td>
                <td className="r num">
                  <SignedNumber v={item.ap_bb} digits={2} />
                </td>
                <td className="r num">
                  <SignedNumber v={item.net_bb} />
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
