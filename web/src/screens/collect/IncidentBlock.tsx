// The incident block of the needs-you view: what stopped the collection,
// how to fix it, and the incident's action buttons.

import {
  AlertTriangle,
  Clock,
  ExternalLink,
  FolderOpen,
  HardDrive,
  KeyRound,
  RefreshCw,
  Shield,
  ShieldAlert,
  WifiOff,
} from "lucide-react";
import { useId, useState, type ReactNode } from "react";
import { Banner, classNames } from "../../design";
import { incidentTextKeys, useI18n } from "../../i18n";
import { openPrivacySettings, requestAccessibility } from "../../shell/native";
import { useWorker, type CollectJob } from "../../worker";
import { useRevealDownloads, useRevealFolder } from "../../widgets";
import { IllustratedGuide } from "./IllustratedGuide";
import {
  actionButtons,
  hasRemedySteps,
  incidentArgs,
  incidentIcon,
  isHold,
  recheckWarningKey,
  type ActionKind,
  type IncidentIcon,
} from "./incident";
import "./collect.css";

const INCIDENT_ICON_NODES: Readonly<Record<IncidentIcon, ReactNode>> = {
  key: <KeyRound size={18} />,
  wifi_off: <WifiOff size={18} />,
  shield_alert: <ShieldAlert size={18} />,
  hard_drive: <HardDrive size={18} />,
  external_link: <ExternalLink size={18} />,
  clock: <Clock size={18} />,
  warning: <AlertTriangle size={18} />,
};

const ACTION_ICONS: Readonly<Record<ActionKind, ReactNode>> = {
  open_login: <ExternalLink size={15} aria-hidden="true" />,
  recheck: <RefreshCw size={15} aria-hidden="true" />,
  reveal_data_root: <FolderOpen size={15} aria-hidden="true" />,
  automation_settings: <Shield size={15} aria-hidden="true" />,
  request_accessibility: <Shield size={15} aria-hidden="true" />,
  reveal_downloads: <FolderOpen size={15} aria-hidden="true" />,
  unknown: null,
};

export interface IncidentBlockProps {
  job: CollectJob;
  /** What the needs-you view adds after the incident's own buttons (pause, stop, technical line). */
  trailing?: ReactNode;
}

export function IncidentBlock({ job, trailing }: IncidentBlockProps) {
  const { t, when } = useI18n();
  const { state, call } = useWorker();
  const titleId = useId();
  const revealFolder = useRevealFolder();
  const revealDownloads = useRevealDownloads();
  // Worker actions in flight: their buttons wait for the answer.
  const [pending, setPending] = useState<ReadonlySet<string>>(() => new Set());
  const issue = job.issue;
  if (!issue) return null;

  const args = incidentArgs(issue);
  const hold = isHold(issue);
  const texts = incidentTextKeys(issue.message_key);
  const critical = issue.severity === "error";
  const warningKey = recheckWarningKey(state.activity);

  const callOnce = (name: string, method: string) => {
    setPending((set) => new Set(set).add(name));
    void call(method, {}).finally(() =>
      setPending((set) => {
        const next = new Set(set);
        next.delete(name);
        return next;
      }),
    );
  };

  const runAction = (name: string, kind: ActionKind) => {
    switch (kind) {
      case "open_login":
        callOnce(name, "browser.open_login");
        break;
      case "recheck":
        callOnce(name, "collect.recheck");
        break;
      case "reveal_data_root":
        revealFolder(state.dataRoot);
        break;
      case "automation_settings":
        void openPrivacySettings("automation");
        break;
      case "request_accessibility":
        void requestAccessibility();
        break;
      case "reveal_downloads":
        revealDownloads();
        break;
      case "unknown":
        break;
    }
  };

  return (
    <section className={classNames("incident", critical ? "crit" : "warn")} role="alert" aria-labelledby={titleId}>
      <div className="incident-head">
        <span className="incident-icon" aria-hidden="true">
          {INCIDENT_ICON_NODES[incidentIcon(issue.error_code)]}
        </span>
        <div className="incident-text">
          <h2 id={titleId} className="incident-title">
            {t(texts.title, args)}
          </h2>
          <p className="muted incident-body">{t(texts.body, args)}</p>
          {hold && <p className="incident-next">{t("needs.next_try", { at: when(issue.retry_at) })}</p>}
        </div>
      </div>
      {!hold && hasRemedySteps(issue.remedy_key) && (
        <IllustratedGuide code={issue.error_code} remedyKey={issue.remedy_key} args={args} />
      )}
      {warningKey !== null && (
        <Banner tone="warn" icon={<AlertTriangle size={16} />}>
          {t(warningKey, args)}
        </Banner>
      )}
      <div className="incident-actions">
        {actionButtons(issue.actions, hold).map((button) => (
          <button
            key={button.name}
            type="button"
            className={classNames("btn", button.primary && "primary")}
            disabled={pending.has(button.name)}
            aria-disabled={button.disabled || undefined}
            title={button.disabled ? t("later") : undefined}
            onClick={() => runAction(button.name, button.kind)}
          >
            {ACTION_ICONS[button.kind]}
            {t(button.labelKey)}
          </button>
        ))}
        {trailing}
      </div>
      <p className="faint incident-footer">{t(hold ? "needs.footer_hold" : "needs.footer")}</p>
    </section>
  );
}
