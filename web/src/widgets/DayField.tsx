// A date box that writes and reads the day in the page's language (the
// `day` form of the formatting context), empty until a day is chosen. The
// day is taken when the box is left or Enter is pressed; a text that names
// no day, or one outside the bounds, is marked and not taken.

import { useState, type KeyboardEvent } from "react";
import { useI18n } from "../i18n";
import { dayWithin, parseTypedDay } from "./dayField";

export interface DayFieldProps {
  /** The accessible name, when no label element names the box. */
  label?: string;
  /** The day, YYYY-MM-DD, or "" for none. */
  value: string;
  /** The earliest and latest day the box takes (YYYY-MM-DD). */
  min?: string;
  max?: string;
  /** Receives the new day, or "" when the box was emptied. */
  onChange: (day: string) => void;
}

export function DayField({ label, value, min, max, onChange }: DayFieldProps) {
  const { t, day, locale } = useI18n();
  // A value that names no day (from a hand-written route) shows as it is, marked.
  const shown = value === "" || parseTypedDay(locale, value) === null ? value : day(value);
  const [draft, setDraft] = useState<{ text: string; of: string } | null>(null);
  // A draft belongs to the value it was typed over: a new value (a cleared filter) shows as it is.
  const text = draft !== null && draft.of === value ? draft.text : shown;
  const typed = parseTypedDay(locale, text);
  const invalid = typed === null || (typed !== "" && !dayWithin(typed, min, max));

  const commit = () => {
    if (invalid || typed === value) return;
    setDraft(null);
    onChange(typed);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") commit();
  };

  return (
    <input
      className="input day-field"
      type="text"
      inputMode="numeric"
      size={11}
      aria-label={label}
      aria-invalid={invalid || undefined}
      placeholder={t("an.day_ph")}
      value={text}
      onChange={(event) => setDraft({ text: event.target.value, of: value })}
      onBlur={commit}
      onKeyDown={onKeyDown}
    />
  );
}
