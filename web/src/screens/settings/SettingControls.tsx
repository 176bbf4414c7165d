// The drop-down of the settings page.

export interface SettingSelectProps<V extends string> {
  value: V;
  options: ReadonlyArray<readonly [V, string]>;
  label: string;
  onChange: (value: V) => void;
  disabled?: boolean;
}

export function SettingSelect<V extends string>({ value, options, label, onChange, disabled }: SettingSelectProps<V>) {
  return (
    <select
      className="select"
      aria-label={label}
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
}
