// The payout gaps of the hero accounts, read from the analysis while it is
// verified or needs attention; an answer that belongs to an older language,
// status or build time is dropped.

import { useEffect, useState } from "react";
import { fetchAnalysis } from "../../analysis";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import { findPayoutGaps, heroAccountsOfMeta, type PayoutGap } from "./gaps";

const READABLE_STATUSES: readonly string[] = ["verified", "needs_attention"];

interface Reading {
  key: string;
  gaps: PayoutGap[] | null;
}

/** The gaps, or null while unknown, after a failure or while the analysis can't be read. */
export function usePayoutGaps(today: string): PayoutGap[] | null {
  const { locale } = useI18n();
  const { state } = useWorker();
  const status = state.analysis?.status ?? "";
  const builtAt = state.analysis?.built_at ?? "";
  const readable = READABLE_STATUSES.includes(status);
  const key = JSON.stringify([locale, status, builtAt, today]);
  const [reading, setReading] = useState<Reading | null>(null);

  useEffect(() => {
    if (!readable) return;
    let current = true;
    Promise.all([fetchAnalysis("tournaments", { lang: locale }), fetchAnalysis("meta", { lang: locale })]).then(
      ([rows, meta]) => {
        if (!current) return;
        const gaps = Array.isArray(rows) ? findPayoutGaps(rows, heroAccountsOfMeta(meta), today) : null;
        setReading({ key, gaps });
      },
      () => {
        if (current) setReading({ key, gaps: null });
      },
    );
    return () => {
      current = false;
    };
  }, [readable, key, locale, today]);

  return readable && reading !== null && reading.key === key ? reading.gaps : null;
}
