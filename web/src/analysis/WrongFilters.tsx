// Filters of a screen's route whose values cannot be read (a date that does
// not exist, a number with letters, cards that are no hand, an unknown choice): the screen leaves
// them out of its request and names each here, with a way to drop them.

import { TriangleAlert } from "lucide-react";
import { Banner } from "../design";
import { useI18n } from "../i18n";
import type { WrongMember } from "./wrongMembers";

export interface WrongFilter extends WrongMember {
  /** The filter's label as the screen shows it. */
  label: string;
}

export interface WrongFiltersProps {
  wrong: readonly WrongFilter[];
  /** Takes the wrong filters out of the route. */
  onDrop: () => void;
}

export function WrongFilters({ wrong, onDrop }: WrongFiltersProps) {
  const { t } = useI18n();
  if (wrong.length === 0) return null;
  return (
    <Banner
      tone="warn"
      className="an-wrong-filters"
      icon={<TriangleAlert size={16} />}
      action={
        <button type="button" className="btn" onClick={onDrop}>
          {t("an.wrong.drop")}
        </button>
      }
    >
      {wrong.map((filter) => (
        <p key={filter.key}>{t(`an.wrong.${filter.kind}`, { filter: filter.label, value: filter.value })}</p>
      ))}
    </Banner>
  );
}
