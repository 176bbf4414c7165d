// The tone of a leak's status pill: far off, a little off, on target, or unknown.

export function statusTone(status: string | undefined): "crit" | "warn" | "good" | "neutral" {
  if (status === "high") return "crit";
  if (status === "low") return "warn";
  if (status === "ok") return "good";
  return "neutral";
}
