// The hero scope: which of the worker's hero ids the analysis screens ask
// for, from the view account chosen in the sidebar.

import { useEffect, useMemo, useState } from "react";
import { ALL_ACCOUNTS, useViewAccount } from "../navigation/viewAccount";
import { useI18n } from "../i18n";
import { useWorker, type AccountRecord } from "../worker";
import { fetchAnalysis } from "./client";
import { useAnalysisVersion } from "./versions";

/** One hero account of the analysis database (`meta.hero_accounts`). */
export interface HeroAccount {
  id: string | number;
  nickname: string;
  brand: string;
}

/** "ok" with a hero id (the empty text: all accounts), "pending", or "unanalysed" with the view account. */
export type HeroScope =
  | { readonly kind: "ok"; readonly hero: string }
  | { readonly kind: "pending" }
  | { readonly kind: "unanalysed"; readonly account: AccountRecord };

const ALL: HeroScope = Object.freeze({ kind: "ok", hero: "" });
const PENDING: HeroScope = Object.freeze({ kind: "pending" });

/** The hero accounts of a `meta` answer; an empty list when the member is missing. */
export function heroAccountsOf(meta: unknown): HeroAccount[] {
  const list = (meta as { hero_accounts?: unknown } | null)?.hero_accounts;
  return Array.isArray(list) ? (list.filter((h) => typeof h === "object" && h !== null) as HeroAccount[]) : [];
}

/**
 * The scope for a view account: all accounts for "all" or an account the
 * store does not know; pending while the hero list is unknown; the hero
 * with the account's nickname and brand, or "unanalysed" when none has them.
 * While the store's accounts are not known yet, a chosen account is pending.
 */
export function resolveHeroScope(
  viewAccount: string,
  accounts: readonly AccountRecord[],
  heroes: readonly HeroAccount[] | null,
  accountsKnown: boolean = true,
): HeroScope {
  if (viewAccount === ALL_ACCOUNTS) return ALL;
  // Before the first snapshot no account is known yet: wait rather than
  // show every account's data for a moment.
  if (!accountsKnown) return PENDING;
  const account = accounts.find((a) => a.account_id === viewAccount);
  if (account === undefined) return ALL;
  if (heroes === null) return PENDING;
  const hero = heroes.find((h) => h.nickname === account.nickname && h.brand === account.brand);
  return hero === undefined ? { kind: "unanalysed", account } : { kind: "ok", hero: String(hero.id) };
}

export function useHeroScope(enabled: boolean = true): HeroScope {
  const { state } = useWorker();
  const viewAccount = useViewAccount();
  const { locale } = useI18n();
  const metaVersion = useAnalysisVersion("meta");
  const [heroes, setHeroes] = useState<HeroAccount[] | null>(null);

  useEffect(() => {
    if (!enabled) return;
    let live = true;
    fetchAnalysis("meta", { lang: locale }).then(
      (meta) => {
        if (live) setHeroes(heroAccountsOf(meta));
      },
      () => {
        if (live) setHeroes([]);
      },
    );
    return () => {
      live = false;
    };
  }, [enabled, locale, metaVersion]);

  return useMemo(
    () => (enabled ? resolveHeroScope(viewAccount, state.accounts, heroes, state.loaded) : ALL),
    [enabled, viewAccount, state.accounts, heroes, state.loaded],
  );
}
