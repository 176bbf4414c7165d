// The fix buttons of a failed browser check or identification.

import { Copy, ExternalLink, Folder, Keyboard, Settings } from "lucide-react";
import type { ReactNode } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { openPrivacySettings, requestAccessibility } from "../../shell/native";
import { useWorker } from "../../worker";
import { useRevealFolder } from "../useRevealFolder";
import { CHROME_EXTENSIONS_URL, FIX_RECHECK_DELAY, fixButtonsFor, type FixKind } from "./browserChecks";
import { useLater } from "./timers";

const FIX_ICONS: Readonly<Record<FixKind, ReactNode>> = {
  open_login: <ExternalLink size={15} aria-hidden="true" />,
  request_accessibility: <Keyboard size={15} aria-hidden="true" />,
  accessibility_settings: <Settings size={15} aria-hidden="true" />,
  reveal_extension: <Folder size={15} aria-hidden="true" />,
  copy_extensions_url: <Copy size={15} aria-hidden="true" />,
  automation_settings: <Settings size={15} aria-hidden="true" />,
};

export interface FixButtonsProps {
  code: string | null | undefined;
  /** The owner's re-check, run a moment after a fix that can change the answer. */
  onDone?: () => void;
}

/** Copies the extensions address; where the clipboard is missing nothing happens. */
function copyExtensionsUrl(): void {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (clipboard === undefined || typeof clipboard.writeText !== "function") return;
  clipboard.writeText(CHROME_EXTENSIONS_URL).catch(() => {
    // A refused clipboard leaves the address for the user to type.
  });
}

export function FixButtons({ code, onDone }: FixButtonsProps) {
  const { t } = useI18n();
  const { state, call } = useWorker();
  const later = useLater();
  const reveal = useRevealFolder();
  const buttons = fixButtonsFor(code, state.chrome?.dir);
  if (buttons.length === 0) return null;

  const recheckSoon = () => {
    if (onDone) later(onDone, FIX_RECHECK_DELAY);
  };

  const run = (kind: FixKind) => {
    switch (kind) {
      case "open_login":
        // `call` always settles (null on failure), so the re-check follows either way.
        void call("browser.open_login", {}).then(recheckSoon);
        break;
      case "request_accessibility":
        // A failure is not followed by a re-check; it reaches the page's report of unhandled failures.
        void requestAccessibility().then(recheckSoon);
        break;
      case "accessibility_settings":
        void openPrivacySettings("accessibility");
        break;
      case "automation_settings":
        void openPrivacySettings("automation");
        break;
      case "reveal_extension":
        if (state.chrome?.dir) reveal(state.chrome.dir);
        break;
      case "copy_extensions_url":
        copyExtensionsUrl();
        break;
    }
  };

  return (
    <div className="fix-buttons">
      {buttons.map((button, index) => (
        <button
          key={button.kind}
          type="button"
          className={classNames("btn", index === 0 && "primary")}
          onClick={() => run(button.kind)}
        >
          {FIX_ICONS[button.kind]}
          {t(button.labelKey)}
        </button>
      ))}
    </div>
  );
}
