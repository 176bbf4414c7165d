// The text fields of the filter dialog: the tournament name, with the names
// of the hands to pick from, and the buy-in bounds.

import type { KeyboardEvent } from "react";
import { useI18n } from "../i18n";
import type { TextDraft } from "./filterDrafts";

function commitOnEnter(commit: () => void) {
  return (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      commit();
    }
  };
}

export function TournamentFilter({ draft, names, listId }: { draft: TextDraft; names: string[]; listId: string }) {
  const { t } = useI18n();
  return (
    <label className="an-filter-group">
      <span className="section-label">{t("an.f.tournament")}</span>
      <input
        className="input"
        type="search"
        list={listId}
        placeholder={t("an.f.tournament_ph")}
        value={draft.text}
        onChange={(e) => {
          draft.set(e.target.value);
          if (e.target.value === "") draft.commit("");
        }}
        onBlur={() => draft.commit()}
        onKeyDown={commitOnEnter(() => draft.commit())}
      />
      <datalist id={listId}>
        {names.map((n) => (
          <option key={n} value={n} />
        ))}
      </datalist>
    </label>
  );
}

function BuyinBound({ draft, bound }: { draft: TextDraft; bound: "an.f.min" | "an.f.max" }) {
  const { t } = useI18n();
  return (
    <input
      className="input"
      type="number"
      min={0}
      step="any"
      inputMode="decimal"
      aria-label={`${t("an.f.buyin")} · ${t(bound)}`}
      placeholder={t(bound)}
      value={draft.text}
      onChange={(e) => draft.set(e.target.value)}
      onBlur={() => draft.commit()}
      onKeyDown={commitOnEnter(() => draft.commit())}
    />
  );
}

export function BuyinFilter({ min, max }: { min: TextDraft; max: TextDraft }) {
  const { t } = useI18n();
  return (
    <fieldset className="an-filter-group an-filter-buyin">
      <legend className="section-label">{t("an.f.buyin")}</legend>
      <BuyinBound draft={min} bound="an.f.min" />
      <BuyinBound draft={max} bound="an.f.max" />
    </fieldset>
  );
}
