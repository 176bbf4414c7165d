// The hook through which a screen asks for one analysis route, with the
// display language, the shared filters and the hero of the view account.

import { useEffect, useState } from "react";
import { useI18n } from "../i18n";
import type { AccountRecord } from "../worker";
import { dropEmptyParams, type AnalysisParams } from "./cache";
import { failureCode, fetchAnalysis } from "./client";
import { useAnalysisFilters, type AnalysisFilters } from "./filters";
import { useHeroScope } from "./heroScope";
import { useAnalysisVersion } from "./versions";

export interface AnalysisResult<T = unknown> {
  /** The last answer (kept while a new one is asked), or null. */
  data: T | null;
  /** The failure's code, or null. */
  error: string | null;
  loading: boolean;
  /** The view account when it has no analysis, else null. */
  unanalysed: AccountRecord | null;
}

export interface AnalysisOptions {
  /** Whether the filters and the hero are sent (default true). */
  scoped?: boolean;
}

/**
 * The request parameters: the language; when scoped, the filters and the
 * hero; then the caller's, which win.
 */
export function analysisRequestParams(
  locale: string,
  scoped: boolean,
  filters: AnalysisFilters,
  hero: string,
  params: AnalysisParams,
): Record<string, unknown> {
  return { lang: locale, ...(scoped ? { ...filters, hero } : {}), ...params };
}

/** The text that decides when the hook asks again; null asks nothing. */
export function analysisHookKey(
  route: string | null | undefined,
  hero: string | null,
  paramsText: string,
  version: string,
): string | null {
  if (route === null || route === undefined || route === "" || hero === null) return null;
  return `${route}|${paramsText}|${version}`;
}

/** The answer (or failure) of the last request that settled, and the key it was asked for. */
interface Settled {
  key: string | null;
  data: unknown;
  error: string | null;
}

export function useAnalysis<T = unknown>(
  route: string | null | undefined,
  params: AnalysisParams = {},
  options: AnalysisOptions = {},
): AnalysisResult<T> {
  const scoped = options.scoped ?? true;
  const { locale } = useI18n();
  const filters = useAnalysisFilters();
  const scope = useHeroScope(scoped);
  const version = useAnalysisVersion(route);
  const hero = scope.kind === "ok" ? scope.hero : null;

  // Members in the order they were laid over each other, not sorted.
  const paramsText = JSON.stringify(
    dropEmptyParams(analysisRequestParams(locale, scoped, filters, hero ?? "", params)),
  );
  const key = analysisHookKey(route, hero, paramsText, version);

  const [settled, setSettled] = useState<Settled>({ key: null, data: null, error: null });

  useEffect(() => {
    if (key === null || route === null || route === undefined) return;
    let live = true;
    fetchAnalysis(route, JSON.parse(paramsText) as Record<string, unknown>).then(
      (data) => {
        if (live) setSettled({ key, data, error: null });
      },
      (failure: unknown) => {
        if (live) setSettled({ key, data: null, error: failureCode(failure) });
      },
    );
    // A result that arrives after the key has changed again is dropped.
    return () => {
      live = false;
    };
  }, [key, route, paramsText]);

  const unanalysed = scope.kind === "unanalysed" ? scope.account : null;
  const noRoute = route === null || route === undefined || route === "";
  const current = key !== null && settled.key === key;
  return {
    // While a new answer is asked for, the last one stays shown.
    data: noRoute || unanalysed !== null ? null : (settled.data as T | null),
    error: current ? settled.error : null,
    loading: !current,
    unanalysed,
  };
}
