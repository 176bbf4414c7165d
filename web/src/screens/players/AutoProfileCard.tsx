// The automatic profile the worker computes for an opponent: his rows
// against the pool, the exploits, the hands he showed, and a note proposal.

import { ChevronDown, ChevronRight, ClipboardPlus } from "lucide-react";
import { useState } from "react";
import { ErrorState, LoadingState } from "../../analysis";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { CompareBar, positionLabel, useNumberFormat } from "../../widgets";
import {
  PROFILE_SECTIONS,
  allRows,
  barMax,
  barTone,
  exploitFigures,
  isSure,
  keyRows,
  rowNote,
  unitText,
  type ProfileAnswer,
  type ProfileExploit,
  type ProfileRow,
} from "./profile";

export interface AutoProfileCardProps {
  profile: ProfileAnswer | null;
  error: string | null;
  /** Opponents in the pool, or null when unknown. */
  poolSize: number | null;
  /** Opens the note editor with the proposal appended. */
  onCopyToNotes: (proposal: string) => void;
}

export function AutoProfileCard({ profile, error, poolSize, onCopyToNotes }: AutoProfileCardProps) {
  const { t } = useI18n();
  let body;
  if (error !== null) body = <ErrorState code={error} />;
  else if (profile === null) body = <LoadingState label={t("pl.auto.loading")} />;
  else body = <ProfileBody profile={profile} poolSize={poolSize} onCopyToNotes={onCopyToNotes} />;
  return (
    <section className="card pl-auto" aria-labelledby="pl-auto-title">
      <div className="pl-card-head">
        <h2 id="pl-auto-title" className="card-title">
          {t("pl.auto.title")}
        </h2>
        <span className="pill">{t("pl.auto.local")}</span>
      </div>
      {body}
    </section>
  );
}

function ProfileBody({
  profile,
  poolSize,
  onCopyToNotes,
}: {
  profile: ProfileAnswer;
  poolSize: number | null;
  onCopyToNotes: (text: string) => void;
}) {
  const { t } = useI18n();
  const [all, setAll] = useState(false);
  const rows = allRows(profile);
  const keyCount = PROFILE_SECTIONS.reduce((sum, name) => sum + keyRows(profile.sections?.[name] ?? []).length, 0);
  const exploits = profile.exploits ?? [];
  const ranges = profile.ranges ?? [];
  return (
    <>
      <p className="muted">
        {poolSize !== null && poolSize > 0 ? t("pl.auto.sub", { n: poolSize }) : t("pl.auto.sub_nopool")}
      </p>
      {!profile.full && (
        <p className="pl-auto-partial">
          {t("pl.auto.partial", { n: profile.hands ?? 0, min: profile.min_hands ?? 0 })}
        </p>
      )}
      {PROFILE_SECTIONS.map((name) => {
        const sectionRows = profile.sections?.[name] ?? [];
        const shown = all ? sectionRows : keyRows(sectionRows);
        if (shown.length === 0) return null;
        return (
          <div key={name} className="pl-auto-section">
            <h3 className="section-label">{name}</h3>
            <ul className="pl-auto-rows">
              {shown.map((row, i) => (
                <ProfileRowView key={`${row.label}-${i}`} row={row} />
              ))}
            </ul>
          </div>
        );
      })}
      {rows.length > keyCount && (
        <button type="button" className="link" onClick={() => setAll(!all)}>
          {all ? t("pl.auto.fewer") : t("pl.auto.all", { n: rows.length })}
        </button>
      )}
      <div className="pl-auto-section">
        <h3 className="section-label">{t("pl.auto.exploits")}</h3>
        {exploits.length === 0 ? (
          <p className="muted">{t("pl.auto.no_exploits")}</p>
        ) : (
          <ul className="pl-exploits">
            {exploits.map((exploit, i) => (
              <li key={i}>
                <span>{exploit.text}</span>{" "}
                <span
                  className={classNames("pill", isSure(exploit.conf) && "accent")}
                  title={isSure(exploit.conf) ? t("pl.conf.sure_title") : t("pl.conf.tent_title")}
                >
                  {isSure(exploit.conf) ? t("pl.conf.sure") : t("pl.conf.tent")}
                </span>
                <ExploitWhy exploit={exploit} />
              </li>
            ))}
          </ul>
        )}
      </div>
      {ranges.length > 0 && <ShownRanges ranges={ranges} />}
      {profile.notes_text && (
        <button type="button" className="btn" onClick={() => onCopyToNotes(profile.notes_text ?? "")}>
          <ClipboardPlus size={14} aria-hidden="true" />
          <span>{t("pl.auto.copy_to_notes")}</span>
        </button>
      )}
    </>
  );
}

/** The figures an exploit rests on, written in the page's language; the worker's own line without them. */
function ExploitWhy({ exploit }: { exploit: ProfileExploit }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const figures = exploitFigures(exploit);
  if (figures === null) return exploit.why ? <p className="muted pl-why">{exploit.why}</p> : null;
  const unit = unitText(figures);
  const parts = [
    `${figures.label} ${format.one(figures.value)}${unit}`,
    t("an.pool", { v: `${format.one(figures.pool)}${unit}` }),
    t("an.n", { n: figures.n }),
  ];
  return <p className="muted pl-why">{parts.join(" · ")}</p>;
}

function ProfileRowView({ row }: { row: ProfileRow }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const unit = unitText(row);
  const hasPool = typeof row.pool === "number" && Number.isFinite(row.pool);
  const note = rowNote(row);
  let noteText: string | null = null;
  if (note?.kind === "judged") {
    noteText = `${t(note.direction === "above" ? "pl.auto.above" : "pl.auto.below")} (${note.sure ? t("pl.conf.sure") : t("pl.conf.tent")}) — ${note.text}`;
  } else if (note?.kind === "text") noteText = note.text;
  else if (note?.kind === "near") noteText = t("pl.auto.near");
  else if (note?.kind === "few") noteText = t("pl.auto.few", { n: note.n, min: note.min });
  return (
    <li className={classNames("pl-auto-row", row.level !== "normal" && "is-unusual")}>
      <div className="pl-auto-line">
        <span className="pl-auto-label">{row.label}</span>
        <span className="num pl-auto-value">
          {format.one(row.value)}
          {typeof row.value === "number" ? unit : ""}
        </span>
        <span className="muted num pl-auto-pool">
          {hasPool ? t("an.pool", { v: `${format.one(row.pool)}${unit}` }) : t("an.n", { n: row.n ?? 0 })}
        </span>
      </div>
      <CompareBar value={row.value} pool={row.pool} max={barMax(row)} tone={barTone(row)} />
      {noteText !== null && <p className="muted pl-auto-note">{noteText}</p>}
    </li>
  );
}

function ShownRanges({ ranges }: { ranges: NonNullable<ProfileAnswer["ranges"]> }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const [open, setOpen] = useState(false);
  const total = ranges.reduce((sum, group) => sum + (group.n ?? 0), 0);
  return (
    <div className="pl-auto-section">
      <button type="button" className="link pl-collapse" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <span>{t("pl.auto.ranges", { n: total })}</span>
      </button>
      {open && (
        <>
          <p className="muted">{t("pl.auto.ranges_hint")}</p>
          {ranges.map((group, i) => (
            <div key={`${group.label}-${i}`} className="pl-range-group">
              <div className="pl-range-label">
                {group.label} · {format.int(group.n)}
              </div>
              <div className="pl-range-hands">
                {group.items.map((item, j) => (
                  <a
                    key={`${item.hand_id}-${j}`}
                    className="chip"
                    href={itemHref("hands", item.hand_id)}
                    title={`${positionLabel(item.pos)} · ${format.one(item.stack)} bb`}
                  >
                    {item.cls}
                  </a>
                ))}
              </div>
            </div>
          ))}
        </>
      )}
    </div>
  );
}
