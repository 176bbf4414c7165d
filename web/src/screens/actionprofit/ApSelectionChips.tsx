// The spot, action, line and position the detail is narrowed to, each
// removable on its own.

import { X } from "lucide-react";
import { useI18n } from "../../i18n";
import { positionLabel } from "../../widgets";
import type { ApState } from "./apQuery";

export function ApSelectionChips({
  state,
  onChange,
}: {
  state: ApState;
  onChange: (patch: Record<string, string>) => void;
}) {
  const { t } = useI18n();
  const { ap_spot: spot, ap_act: act, ap_tag: tag, pos } = state.selection;
  const chips: Array<{ key: string; label: string }> = [];
  if (spot) chips.push({ key: "ap_spot", label: t(`ap.spot.${spot}`) });
  if (act) chips.push({ key: "ap_act", label: t(`ap.act.${act}`) });
  if (tag) chips.push({ key: "ap_tag", label: t(`ap.tag.${tag}`) });
  if (pos) chips.push({ key: "pos", label: positionLabel(pos) });
  if (chips.length === 0) return null;
  return (
    <div className="ap-selection" role="group" aria-label={t("ap.sel")}>
      <span className="muted">{t("ap.sel")}</span>
      {chips.map((chip) => (
        <span key={chip.key} className="tag-chip">
          {chip.label}
          <button
            type="button"
            className="ap-chip-remove"
            aria-label={`${chip.label} ×`}
            onClick={() => onChange({ [chip.key]: "" })}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </span>
      ))}
      <button type="button" className="link" onClick={() => onChange({ ap_spot: "", ap_act: "", ap_tag: "", pos: "" })}>
        {t("ap.sel.clear")}
      </button>
    </div>
  );
}
