// The opponents list's toolbar: search, minimum hands together, tag, the
// no-note chip and the type chips.

import { LabelledSelect } from "../../design";
import { useEffect, useId, useState } from "react";
import { useI18n } from "../../i18n";
import { PLAYER_TYPES } from "../../widgets/opponents";
import {
  DEFAULT_MIN_HANDS,
  MIN_HANDS_CHOICES,
  SEARCH_DELAY_MS,
  TAG_PRESETS,
  type PlayersRouteQuery,
} from "./listQuery";

export interface PlayersToolbarProps {
  query: PlayersRouteQuery;
  /** Applies a change to the query (the page starts again). */
  onChange: (patch: Record<string, string>) => void;
}

/** A text field that follows `value` whenever it changes elsewhere. */
function useFollowingDraft(value: string): [string, (text: string) => void] {
  const [draft, setDraft] = useState(value);
  const [shownFor, setShownFor] = useState(value);
  if (shownFor !== value) {
    setShownFor(value);
    setDraft(value);
  }
  return [draft, setDraft];
}

export function PlayersToolbar({ query, onChange }: PlayersToolbarProps) {
  const { t } = useI18n();
  const tagListId = useId();
  const q = query.q ?? "";
  const tag = query.tag ?? "";
  const [search, setSearch] = useFollowingDraft(q);
  const [tagDraft, setTagDraft] = useFollowingDraft(tag);

  const commitSearch = (text: string) => {
    const trimmed = text.trim();
    if (trimmed !== q) onChange({ q: trimmed });
  };
  // The search applies itself a moment after the last keystroke.
  useEffect(() => {
    if (search.trim() === q) return;
    const timer = window.setTimeout(() => onChange({ q: search.trim() }), SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [search, q, onChange]);

  const commitTag = (text: string) => {
    const trimmed = text.trim();
    if (trimmed !== tag) onChange({ tag: trimmed });
  };

  const type = query.type ?? "";
  return (
    <div className="pl-toolbar">
      <div className="pl-tools">
        <label className="pl-search">
          <span className="sr-only">{t("pl.search")}</span>
          <input
            className="input"
            type="search"
            value={search}
            placeholder={t("pl.search_ph")}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") commitSearch(search);
            }}
          />
        </label>
        <LabelledSelect
          className="pl-min"
          labelClassName="muted"
          label={t("pl.min_hands")}
          value={query.min || DEFAULT_MIN_HANDS}
          options={MIN_HANDS_CHOICES.map((n) => [String(n), t("pl.min_hands_opt", { n })] as const)}
          onChange={(min) => onChange({ min })}
        />
        <label className="pl-tag">
          <span className="sr-only">{t("pl.tag")}</span>
          <input
            className="input"
            type="search"
            list={tagListId}
            value={tagDraft}
            placeholder={t("pl.tag_ph")}
            onChange={(event) => {
              setTagDraft(event.target.value);
              if (event.target.value === "" && tag !== "") onChange({ tag: "" });
            }}
            onBlur={() => commitTag(tagDraft)}
            onKeyDown={(event) => {
              if (event.key === "Enter") commitTag(tagDraft);
            }}
          />
          <datalist id={tagListId}>
            {TAG_PRESETS.map((preset) => (
              <option key={preset} value={preset} />
            ))}
          </datalist>
        </label>
        <button
          type="button"
          className="chip"
          aria-pressed={query.notes === "none"}
          onClick={() => onChange({ notes: query.notes === "none" ? "" : "none" })}
        >
          {t("pl.no_notes")}
        </button>
      </div>
      <div className="pl-types" role="group" aria-label={t("pl.col.type")}>
        <button type="button" className="chip" aria-pressed={type === ""} onClick={() => onChange({ type: "" })}>
          {t("pl.all_types")}
        </button>
        {PLAYER_TYPES.map((kind) => (
          <button
            key={kind}
            type="button"
            className="chip"
            aria-pressed={type === kind}
            title={t(`pl.type.${kind}.desc`)}
            onClick={() => onChange({ type: kind })}
          >
            {t(`pl.type.${kind}`)}
          </button>
        ))}
      </div>
    </div>
  );
}
