// The opponent type as a chip, optionally with its short description.

import { useI18n } from "../../i18n";
import { isPlayerType } from "./opponents";

export interface PlayerTypeChipProps {
  type: string | null | undefined;
  /** Adds " · " and the type's short text (not for unknown). */
  long?: boolean;
}

export function PlayerTypeChip({ type, long = false }: PlayerTypeChipProps) {
  const { t } = useI18n();
  const kind = isPlayerType(type) ? type : "unknown";
  return (
    <span className={`pl-type pl-type-${kind}`} title={t(`pl.type.${kind}.desc`)}>
      {t(`pl.type.${kind}`)}
      {long && kind !== "unknown" && <span className="pl-type-short"> · {t(`pl.type.${kind}.short`)}</span>}
    </span>
  );
}
