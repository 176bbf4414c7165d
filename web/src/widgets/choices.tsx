// Choices among a few values: a segmented radio group and a row of chips.

import { useId, type KeyboardEvent, type ReactNode } from "react";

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

const NEXT_KEYS = new Set(["ArrowRight", "ArrowDown"]);
const PREVIOUS_KEYS = new Set(["ArrowLeft", "ArrowUp"]);

/**
 * A radio group of buttons. The checked option is the group's one tab stop;
 * the arrow keys choose the next or previous option (wrapping around).
 */
export function SegmentedChoice<V extends string | number>({
  value,
  options,
  onChange,
  label,
}: SegmentedChoiceProps<V>) {
  const checked = options.findIndex((option) => option.value === value);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = NEXT_KEYS.has(event.key) ? 1 : PREVIOUS_KEYS.has(event.key) ? -1 : 0;
    if (step === 0 || options.length === 0) return;
    event.preventDefault();
    const next = (Math.max(0, checked) + step + options.length) % options.length;
    onChange(options[next].value);
    const buttons = event.currentTarget.querySelectorAll<HTMLButtonElement>("[role=radio]");
    buttons[next]?.focus();
  };
  return (
    <div className="seg-choice" role="radiogroup" aria-label={label} onKeyDown={onKeyDown}>
      {options.map((option, i) => (
        <button
          key={String(option.value)}
          type="button"
          role="radio"
          aria-checked={option.value === value}
          tabIndex={i === checked || (checked < 0 && i === 0) ? 0 : -1}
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
