import { useEffect, useState } from "react";

/** The current time in milliseconds, refreshed every `periodMs` while `active`. */
export function useNow(active: boolean, periodMs = 1_000): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    const tick = () => setNow(Date.now());
    // The time kept since the last activity may be old: refresh it at once, then every period.
    const first = setTimeout(tick, 0);
    const timer = setInterval(tick, periodMs);
    return () => {
      clearTimeout(first);
      clearInterval(timer);
    };
  }, [active, periodMs]);
  return now;
}
