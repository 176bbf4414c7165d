import { useEffect, useState } from "react";

/** The current time in milliseconds, refreshed every `periodMs` while `active`. */
export function useNow(active: boolean, periodMs = 1_000): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), periodMs);
    return () => clearInterval(timer);
  }, [active, periodMs]);
  return now;
}
