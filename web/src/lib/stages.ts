// The stages of a collection job, shared by the worker store and the
// design system's timeline.

/** The stages of a collection, in the order they run. */
export const STAGE_ORDER: readonly string[] = [
  "discover",
  "download",
  "validate",
  "verify_map",
  "import",
  "audit",
  "analysis",
];
