// The analysis client: cache, calls, hooks, filters and state views that
// every review screen shares.

export {
  ANALYSIS_CACHE_CAPACITY,
  AnalysisCache,
  analysisCacheKey,
  dropEmptyParams,
  type AnalysisCacheEntry,
  type AnalysisParams,
} from "./cache";
export {
  analysisCache,
  analysisVersion,
  clearAnalysisCache,
  invalidateRoutes,
  subscribeAnalysisVersions,
  useAnalysisVersion,
} from "./versions";
export {
  AnalysisError,
  BAD_ANSWER,
  analysisGetData,
  failureCode,
  fetchAnalysis,
  postAnalysis,
  routesChangedBy,
  type AnalysisAnswer,
} from "./client";
export {
  FILTERS_STORAGE_KEY,
  FILTER_FIELDS,
  PERIOD_PRESETS,
  STACK_PRESETS,
  TABLE_PRESETS,
  activeFilterCount,
  clearAnalysisFilters,
  getAnalysisFilters,
  localDay,
  periodStart,
  rangePatch,
  rangeValue,
  readStoredFilters,
  reloadAnalysisFilters,
  setAnalysisFilters,
  subscribeAnalysisFilters,
  useAnalysisFilters,
  type AnalysisFilters,
  type AnalysisFiltersPatch,
  type FilterField,
  type FilterPreset,
} from "./filters";
export { heroAccountsOf, resolveHeroScope, useHeroScope, type HeroAccount, type HeroScope } from "./heroScope";
export {
  analysisHookKey,
  analysisRequestParams,
  useAnalysis,
  type AnalysisOptions,
  type AnalysisResult,
} from "./useAnalysis";
export { CLEARING_EVENT_CODES, analysisStatusText, useAnalysisInvalidation } from "./invalidation";
export {
  ANALYSIS_EMPTY,
  EmptyAnalysis,
  ErrorState,
  LoadingState,
  UnanalysedAccount,
  analysisGate,
  anyLoading,
  scopeLabel,
  useScopeLabel,
  type ErrorStateProps,
} from "./StateViews";
export { FilterMenu } from "./FilterMenu";
export { FilterPanel, type FilterPanelProps } from "./FilterPanel";
export * from "./routes";
export { NOTES_RELOAD_EVENTS, useNotesStatus, type NotesStatus, type NotesStatusRow } from "./notesStatus";
export * from "./payoutCoverage";
export { saveFailureOf, type SaveFailure } from "./saveFailure";
export { WrongFilters, type WrongFilter, type WrongFiltersProps } from "./WrongFilters";
export { findWrongMembers, type WrongFilterKind, type WrongMember } from "./wrongMembers";
