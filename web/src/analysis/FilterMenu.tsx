// The "Filters" button in the header of every filtered screen and the panel
// it opens.

import { Filter } from "lucide-react";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { useI18n } from "../i18n";
import { FilterPanel } from "./FilterPanel";
import { activeFilterCount, useAnalysisFilters } from "./filters";

export function FilterMenu() {
  const { t } = useI18n();
  const filters = useAnalysisFilters();
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const panelId = useId();
  const count = activeFilterCount(filters);

  const closeToButton = useCallback(() => {
    setOpen(false);
    button.current?.focus();
  }, []);

  // While open: a mouse press outside the menu closes it; Escape closes it
  // and returns the focus to the button, wherever the focus is.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (menu.current !== null && !menu.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      closeToButton();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [open, closeToButton]);

  return (
    <div className="an-filter-menu" ref={menu}>
      <button
        ref={button}
        type="button"
        className={count > 0 ? "btn an-filter-btn is-active" : "btn an-filter-btn"}
        aria-label={count > 0 ? `${t("an.filters")} · ${count}` : undefined}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        onClick={() => setOpen((was) => !was)}
      >
        <Filter size={15} aria-hidden="true" />
        <span>{t("an.filters")}</span>
        {count > 0 && (
          <span className="an-filter-count num" aria-hidden="true">
            {count}
          </span>
        )}
      </button>
      {open && <FilterPanel id={panelId} filters={filters} onClose={closeToButton} />}
    </div>
  );
}
