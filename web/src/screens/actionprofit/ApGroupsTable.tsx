// The decisions grouped by one feature, with their mean, confidence range
// and spread; a row with a filter behind it narrows the screen to it.

import { useI18n } from "../../i18n";
import { ApCiBar, ApMean, ciScale } from "../../widgets/actionprofit";
import { keyActivate, positionLabel, useNumberFormat } from "../../widgets";
import { groupRowPatch, groupValueLabel, type ApGroup } from "./apQuery";
import type { ApGroupRow } from "./types";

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
