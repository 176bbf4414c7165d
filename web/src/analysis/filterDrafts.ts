// The text fields of the filter dialog keep a draft while the user types; a
// draft is stored in the filters on Enter, on leaving the field and on "Done".

import { useState } from "react";
import { setAnalysisFilters, type AnalysisFilters, type FilterField } from "./filters";

/** One text field's draft. */
export interface TextDraft {
  text: string;
  set: (text: string) => void;
  /** Stores `text` (the draft when absent), trimmed, when it differs from the stored value. */
  commit: (text?: string) => void;
}

/** A text field's draft, following the stored value whenever it changes elsewhere. */
function useDraft(
  field: FilterField,
  stored: string | undefined,
  clean: (text: string) => string = (text) => text,
): TextDraft {
  const [draft, setDraft] = useState({ stored, text: stored ?? "" });
  let text = draft.text;
  if (draft.stored !== stored) {
    text = stored ?? "";
    setDraft({ stored, text });
  }
  return {
    text,
    set: (next) => setDraft({ stored, text: next }),
    commit: (next = text) => {
      const trimmed = clean(next).trim();
      if (trimmed !== (stored ?? "")) setAnalysisFilters({ [field]: trimmed });
    },
  };
}

/** A buy-in bound: never below 0. */
function buyinText(text: string): string {
  const value = Number(text.trim());
  return text.trim() !== "" && Number.isFinite(value) && value < 0 ? "0" : text;
}

export function useFilterDrafts(filters: AnalysisFilters) {
  return {
    name: useDraft("name", filters.name),
    buyinMin: useDraft("buyin_min", filters.buyin_min, buyinText),
    buyinMax: useDraft("buyin_max", filters.buyin_max, buyinText),
  };
}
