// How the opponent was identified: his aliases and their confirmations.

import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { AliasRow } from "./types";

export function EvidenceCard({ aliases }: { aliases: readonly AliasRow[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const [open, setOpen] = useState(false);
  if (aliases.length === 0) return null;
  const level = (status: string | null | undefined) =>
    status === "corroborated"
      ? t("pl.ev.corroborated")
      : status === "single_hand"
        ? t("pl.ev.single_hand")
        : (status ?? "—");
  return (
    <section className="card pl-ev">
      <button type="button" className="link pl-collapse" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <span className="card-title">{t("pl.ev.title", { n: aliases.length })}</span>
      </button>
      {open && (
        <>
          <p className="muted">{t("pl.ev.sub")}</p>
          <table className="dtable">
            <thead>
              <tr>
                <th>{t("pl.ev.col.session")}</th>
                <th>{t("pl.ev.col.alias")}</th>
                <th>{t("pl.ev.col.level")}</th>
                <th className="r">{t("pl.ev.col.confirmations")}</th>
              </tr>
            </thead>
            <tbody>
              {aliases.map((row, i) => (
                <tr key={`${row.member}-${row.alias}-${i}`}>
                  <td>{row.member}</td>
                  <td>{row.alias}</td>
                  <td>{level(row.status)}</td>
                  <td className="r num">{format.int(row.confirmations)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </section>
  );
}
