// The tone of a leak's status pill: far off, a little off, or on target.

export function statusTone(status: string | undefined): "crit" | "warn" | "good" {
  return status === "high" ? "crit" : status === "low" ? "warn" : "good";
}
