// Stand-in for a screen that is not built yet: its title and one line.
import { Hourglass } from "lucide-react";
import { PageHeader } from "../design";
import { useI18n } from "../i18n";

export function ScreenPlaceholder({ titleKey }: { titleKey: string }) {
  const { t } = useI18n();
  return (
    <div className="screen-placeholder">
      <PageHeader title={t(titleKey)} />
      <div className="card">
        <div className="empty">
          <Hourglass size={28} aria-hidden="true" />
          <p>{t("later")}</p>
        </div>
      </div>
    </div>
  );
}
