// What the hands screens read from the analysis's `meta` answer.

import { useAnalysis } from "../../analysis";

interface MetaAnswer {
  review_tags?: unknown;
}

/** The review tags the analysis offers, in its order. */
export function reviewTagsOf(meta: unknown): string[] {
  const tags = (meta as MetaAnswer | null)?.review_tags;
  return Array.isArray(tags) ? tags.filter((tag): tag is string => typeof tag === "string" && tag !== "") : [];
}

export function useReviewTags(): string[] {
  const meta = useAnalysis<MetaAnswer>("meta", {}, { scoped: false });
  return reviewTagsOf(meta.data);
}
