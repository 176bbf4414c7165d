// A signed figure, styled positive or negative.

import { useNumberFormat, type MaybeNumber } from "./format";

/** Values closer to 0 than this count as 0 for the style. */
const ZERO = 1e-9;

/** "pos", "neg" or no class for a value. */
export function signClass(v: MaybeNumber): string | undefined {
  if (typeof v !== "number" || !Number.isFinite(v) || Math.abs(v) < ZERO) return undefined;
  return v > 0 ? "pos" : "neg";
}

export interface SignedNumberProps {
  v: MaybeNumber;
  digits?: number;
  /** Text after the number, such as " bb". */
  suffix?: string;
}

export function SignedNumber({ v, digits = 1, suffix }: SignedNumberProps) {
  const { signed } = useNumberFormat();
  const tone = signClass(v);
  return (
    <span className={tone === undefined ? "num" : `num ${tone}`}>
      {signed(v, digits)}
      {suffix}
    </span>
  );
}
