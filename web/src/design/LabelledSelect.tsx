// A drop-down of fixed choices with its label. The label is shown beside the
// list (both inside one <label>), or only read out when the screen shows the
// name elsewhere or needs none.

/** A choice of the list: its value and its text. */
export type SelectOption<V extends string> = readonly [value: V, text: string];

export interface LabelledSelectProps<V extends string> {
  label: string;
  value: V;
  options: ReadonlyArray<SelectOption<V>>;
  onChange: (value: V) => void;
  /**
   * The class of the label's text when it is shown beside the list
   * ("section-label", "muted", "sr-only"); without it the label is only read
   * out.
   */
  labelClassName?: string;
  /** The class of the <label> around the shown label and the list. */
  className?: string;
  /** The list's own class: "select", or "input" in a form of text fields. */
  selectClassName?: string;
  disabled?: boolean;
}

export function LabelledSelect<V extends string>({
  label,
  value,
  options,
  onChange,
  labelClassName,
  className,
  selectClassName = "select",
  disabled,
}: LabelledSelectProps<V>) {
  const shown = labelClassName !== undefined;
  const select = (
    <select
      className={selectClassName}
      aria-label={shown ? undefined : label}
      value={value}
      disabled={disabled}
      onChange={(event) => onChange(event.target.value as V)}
    >
      {options.map(([option, text]) => (
        <option key={option} value={option}>
          {text}
        </option>
      ))}
    </select>
  );
  if (!shown) return select;
  return (
    <label className={className}>
      <span className={labelClassName}>{label}</span>
      {select}
    </label>
  );
}
