// The list's toolbar (quick views, hand search, review-tag filter) and the
// chips of the filters in force.

import { useState } from "react";
import { X } from "lucide-react";
import { LabelledSelect, classNames } from "../../design";
import { hasString, useI18n } from "../../i18n";
import { positionLabel } from "../../widgets";
import { shortDay } from "./dates";
import { filterChips } from "./filterChips";
import { tagLabel } from "./labels";
import {
  HANDS_PRESETS,
  changedQuery,
  isViewPressed,
  withoutMember,
  type HandsPresetKey,
  type HandsQuery,
} from "./listQuery";

export interface HandsToolbarProps {
  query: HandsQuery;
  reviewTags: readonly string[];
  onChange: (query: HandsQuery) => void;
}

const PRESET_KEYS = Object.keys(HANDS_PRESETS) as HandsPresetKey[];

export function HandsToolbar({ query, reviewTags, onChange }: HandsToolbarProps) {
  const { t } = useI18n();
  const current = query.q ?? "";
  const [draft, setDraft] = useState(current);
  // The field follows a search changed elsewhere (a removed chip, a quick view).
  const [shownFor, setShownFor] = useState(current);
  if (shownFor !== current) {
    setShownFor(current);
    setDraft(current);
  }

  const commit = () => {
    const text = draft.trim();
    if (text !== current) onChange(changedQuery(query, { q: text }));
  };

  const tag = query.tag ?? "";
  // A tag in the link that the analysis no longer offers still shows as chosen.
  const tags = tag !== "" && !reviewTags.includes(tag) ? [...reviewTags, tag] : reviewTags;

  return (
    <div className="hd-toolbar">
      <div className="hd-presets" role="group" aria-label={t("hd.presets")}>
        {PRESET_KEYS.map((key) => (
          <button
            key={key}
            type="button"
            className="chip"
            aria-pressed={isViewPressed(query, HANDS_PRESETS[key])}
            onClick={() => onChange({ ...HANDS_PRESETS[key] })}
          >
            {t(`hd.preset.${key}`)}
          </button>
        ))}
      </div>
      <div className="hd-tools">
        <label className="hd-search">
          <span className="sr-only">{t("hd.search")}</span>
          <input
            className="input"
            type="search"
            value={draft}
            placeholder={t("hd.search_ph")}
            onChange={(event) => setDraft(event.target.value)}
            onBlur={commit}
            onKeyDown={(event) => {
              if (event.key === "Enter") commit();
            }}
          />
        </label>
        <LabelledSelect
          className="hd-tag-filter"
          labelClassName="sr-only"
          label={t("hd.tag_filter")}
          value={tag}
          options={[["", t("hd.tag_any")], ...tags.map((value) => [value, tagLabel(t, value)] as const)]}
          onChange={(value) => onChange(changedQuery(query, { tag: value }))}
        />
      </div>
    </div>
  );
}

export interface ActiveFilterChipsProps {
  query: HandsQuery;
  onChange: (query: HandsQuery) => void;
}

export function ActiveFilterChips({ query, onChange }: ActiveFilterChipsProps) {
  const { t, locale } = useI18n();
  const chips = filterChips(query, { t, hasString, positionLabel, shortDay: (day) => shortDay(locale, day) });
  if (chips.length === 0) return null;
  return (
    <ul className="hd-active" aria-label={t("hd.active")}>
      {chips.map((chip) => (
        <li key={chip.key} className={classNames("tag-chip hd-filter-chip", chip.wrong && "is-wrong")}>
          <span>
            {chip.label}: {chip.value}
          </span>
          <button
            type="button"
            className="hd-chip-remove"
            aria-label={t("hd.remove", { f: chip.label })}
            title={t("hd.remove", { f: chip.label })}
            onClick={() => onChange(withoutMember(query, chip.key))}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}
