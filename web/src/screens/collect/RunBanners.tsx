// The banners above the run view: the worker not answering or ended, and
// another account having logged in to the browser during the job.

import { AlertTriangle, PowerOff, UserRound } from "lucide-react";
import { Banner } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import type { CollectJob, Connection } from "../../worker";

export interface RunBannersProps {
  job: CollectJob;
  connection: Connection;
  go: Go;
}

export function RunBanners({ job, connection, go }: RunBannersProps) {
  const { t } = useI18n();
  const notice = job.notice;
  const switched =
    notice !== null && notice !== undefined && notice.kind === "account_switched"
      ? {
          nick: (notice.to as { nickname?: string } | undefined)?.nickname ?? "—",
          from: (notice.from as { nickname?: string } | undefined)?.nickname ?? "—",
        }
      : null;
  return (
    <>
      {connection === "unresponsive" && (
        <Banner tone="warn" icon={<AlertTriangle size={16} />}>
          {t("unresponsive.banner")}
        </Banner>
      )}
      {connection === "exited" && (
        <Banner tone="crit" icon={<PowerOff size={16} />}>
          {t("exited.banner")}
        </Banner>
      )}
      {switched !== null && (
        <Banner
          tone="accent"
          icon={<UserRound size={16} />}
          action={
            <button type="button" className="link" onClick={() => go("library")}>
              {t("notice.view_accounts")}
            </button>
          }
        >
          <strong>{t("notice.switched.t", { nick: switched.nick })}</strong>
          {" · "}
          {t("notice.switched.b", switched)}
        </Banner>
      )}
    </>
  );
}
