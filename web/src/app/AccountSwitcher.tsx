// The account switcher: which account's data the analysis screens show.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { Check, ChevronsUpDown } from "lucide-react";
import { useI18n } from "../i18n";
import { useWorker, type AccountRecord } from "../worker";
import type { Go } from "../navigation/router";
import { ALL_ACCOUNTS, setViewAccount, useViewAccount } from "../navigation/viewAccount";

function handsOf(account: AccountRecord): number {
  const hands = account.coverage?.hands;
  return typeof hands === "number" && Number.isFinite(hands) ? hands : 0;
}

function initialOf(account: AccountRecord): string {
  const first = Array.from(account.nickname ?? "")[0];
  return first === undefined ? "?" : first.toUpperCase();
}

/** The menu's items in order. */
function menuItems(menu: HTMLElement | null): HTMLElement[] {
  return menu === null ? [] : [...menu.querySelectorAll<HTMLElement>('[role="menuitemradio"], [role="menuitem"]')];
}

export function AccountSwitcher({ go }: { go: Go }) {
  const { state } = useWorker();
  const { t } = useI18n();
  const viewAccount = useViewAccount();
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  const accounts = state.accounts;
  const selected = accounts.find((account) => account.account_id === viewAccount) ?? null;
  const totalHands = accounts.reduce((sum, account) => sum + handsOf(account), 0);
  const accountMeta = (account: AccountRecord) =>
    t("sidebar.account_meta", { brand: account.brand, hands: handsOf(account) });
  const allMeta = t("sidebar.all_meta", { count: accounts.length, hands: totalHands });
  const noAccount = accounts.length === 0;
  const checkedIndex = selected === null ? 0 : accounts.indexOf(selected) + 1;
  const isOpen = open && !noAccount;

  useEffect(() => {
    if (!isOpen) return;
    // Only on opening: later changes of the list keep the focus where it is.
    const items = menuItems(menuRef.current);
    (items.find((item) => item.getAttribute("aria-checked") === "true") ?? items[0])?.focus();
  }, [isOpen]);

  useEffect(() => {
    if (!isOpen) return;
    const onPress = (event: MouseEvent) => {
      if (!(event.target instanceof Node) || !rootRef.current?.contains(event.target)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [isOpen]);

  const close = (focusButton: boolean) => {
    setOpen(false);
    if (focusButton) buttonRef.current?.focus();
  };

  const choose = (value: string) => {
    setViewAccount(value);
    close(true);
  };

  const onMenuKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    // Items: "All accounts", every account, "Manage accounts…".
    const items = menuItems(event.currentTarget);
    const itemCount = items.length;
    const focusItem = (index: number) => items[(index + itemCount) % itemCount]?.focus();
    const current = items.findIndex((item) => item === document.activeElement);
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        focusItem(current < 0 ? 0 : current + 1);
        break;
      case "ArrowUp":
        event.preventDefault();
        focusItem(current < 0 ? itemCount - 1 : current - 1);
        break;
      case "Home":
        event.preventDefault();
        focusItem(0);
        break;
      case "End":
        event.preventDefault();
        focusItem(itemCount - 1);
        break;
      case "Escape":
        event.preventDefault();
        close(true);
        break;
      case "Tab":
        close(false);
        break;
    }
  };

  const onButtonKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === "ArrowDown" && !isOpen && !noAccount) {
      event.preventDefault();
      setOpen(true);
    }
  };

  let avatar: string;
  let name: string;
  let meta: string;
  if (selected !== null) {
    avatar = initialOf(selected);
    name = selected.nickname;
    meta = accountMeta(selected);
  } else if (!noAccount) {
    avatar = String(accounts.length);
    name = t("sidebar.all_accounts");
    meta = allMeta;
  } else {
    avatar = "?";
    name = t("sidebar.no_account");
    meta = t("sidebar.no_account_meta");
  }

  return (
    <div className="account-switch" ref={rootRef}>
      <button
        type="button"
        ref={buttonRef}
        disabled={noAccount}
        title={t("sidebar.accounts_hint")}
        aria-haspopup="menu"
        aria-expanded={isOpen}
        onClick={() => setOpen((value) => !value)}
        onKeyDown={onButtonKeyDown}
      >
        <span className="avatar" aria-hidden="true">
          {avatar}
        </span>
        <span className="account-text">
          <span className="account-name">{name}</span>
          <span className="account-meta">{meta}</span>
        </span>
        <ChevronsUpDown size={14} aria-hidden="true" />
      </button>
      {isOpen && (
        <div
          className="account-popover"
          role="menu"
          ref={menuRef}
          aria-label={t("sidebar.view_label")}
          onKeyDown={onMenuKeyDown}
        >
          <button
            type="button"
            className="account-option"
            role="menuitemradio"
            aria-checked={checkedIndex === 0}
            tabIndex={-1}
            onClick={() => choose(ALL_ACCOUNTS)}
          >
            <span className="avatar" aria-hidden="true">
              {accounts.length}
            </span>
            <span className="account-text">
              <span className="account-name">{t("sidebar.all_accounts")}</span>
              <span className="account-meta">{allMeta}</span>
            </span>
            {checkedIndex === 0 && <Check size={15} aria-hidden="true" />}
          </button>
          <div role="separator" />
          {accounts.map((account, index) => (
            <button
              type="button"
              key={account.account_id}
              className="account-option"
              role="menuitemradio"
              aria-checked={checkedIndex === index + 1}
              tabIndex={-1}
              onClick={() => choose(account.account_id)}
            >
              <span className="avatar" aria-hidden="true">
                {initialOf(account)}
              </span>
              <span className="account-text">
                <span className="account-name">
                  <span className="account-nick">{account.nickname}</span>
                  {account.active && <span className="pill good small">{t("sidebar.logged_in")}</span>}
                </span>
                <span className="account-meta">{accountMeta(account)}</span>
              </span>
              {checkedIndex === index + 1 && <Check size={15} aria-hidden="true" />}
            </button>
          ))}
          <div role="separator" />
          <button
            type="button"
            className="account-option account-manage"
            role="menuitem"
            tabIndex={-1}
            onClick={() => {
              close(false);
              go("accounts");
            }}
          >
            {t("sidebar.manage_accounts")}
          </button>
        </div>
      )}
    </div>
  );
}
