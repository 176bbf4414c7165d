// Choices among a few values: a segmented radio group and a row of chips.

import { useId, type ReactNode } from "react";

export interface ChoiceOption<V extends string | number> {
  value: V;
  label: ReactNode;
}

export interface SegmentedChoiceProps<V extends string | number> {
  value: V;
  options: ReadonlyArray<ChoiceOption<V>>;
  onChange: (value: V) => void;
  /** The group's accessible name. */
  label: string;
}

export function SegmentedChoice<V extends string | number>({ value, options, onChange, label }: SegmentedChoiceProps<V>) {
  return (
    <div className="seg-choice" role="radiogroup" aria-label={label}>
      {options.map((option) => (
        <button
          key={String(option.value)}
          type="button"
          role="radio"
          aria-checked={option.value === value}
          className="seg-option"
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

export interface ChipRowProps<V extends string | number> {
  label: ReactNode;
  value: V;
  options: ReadonlyArray<ChoiceOption<V>>;
  onChange: (value: V) => void;
}

export function ChipRow<V extends string | number>({ label, value, options, onChange }: ChipRowProps<V>) {
  const labelId = useId();
  return (
    <div className="chip-row">
      <span className="chip-row-label" id={labelId}>
        {label}
      </span>
      <div className="chip-row-chips" role="group" aria-labelledby={labelId}>
        {options.map((option) => (
          <button
            key={String(option.value)}
            type="button"
            className="chip"
            aria-pressed={option.value === value}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        ))}
      </div>
    </div>
  );
}
