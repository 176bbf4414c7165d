// How many tournaments of the last 90 days have no buy-in, read from the
// analysis while it is verified or needs attention.

import { useEffect, useState } from "react";
import { fetchAnalysis } from "../../analysis";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import { payoutCoverageFrom, payoutCoverageOf, type PayoutCoverage } from "./setup";

const READABLE_STATUSES: readonly string[] = ["verified", "needs_attention"];

interface Reading {
  key: string;
  coverage: PayoutCoverage | null;
}

/** The payout coverage, or null while unknown; `today` is the local date. */
export function usePayoutCoverage(today: string, enabled = true): PayoutCoverage | null {
  const { locale } = useI18n();
  const { state } = useWorker();
  const status = state.analysis?.status ?? "";
  const builtAt = state.analysis?.built_at ?? "";
  const readable = enabled && READABLE_STATUSES.includes(status);
  // An answer belongs to the inputs it was asked with; a later one replaces it.
  const key = JSON.stringify([locale, status, builtAt, today]);
  const [reading, setReading] = useState<Reading | null>(null);

  useEffect(() => {
    if (!readable) return;
    let current = true;
    fetchAnalysis("tournaments", { lang: locale, date_from: payoutCoverageFrom(today) }).then(
      (rows) => {
        if (current) setReading({ key, coverage: payoutCoverageOf(rows) });
      },
      () => {
        if (current) setReading({ key, coverage: null });
      },
    );
    return () => {
      current = false;
    };
  }, [readable, key, locale, today]);

  return readable && reading !== null && reading.key === key ? reading.coverage : null;
}
