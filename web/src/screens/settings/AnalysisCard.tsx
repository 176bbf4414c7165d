// The analysis settings: which hands the analysis counts.

import { LabelledSelect } from "../../design";
import { useI18n } from "../../i18n";
import { SettingRow } from "../../widgets";
import type { AnalysisPolicy } from "../../worker";
import { SettingsCard, type SettingsCardProps } from "./SettingsCard";

export function AnalysisCard({ settings, save }: SettingsCardProps) {
  const { t } = useI18n();
  return (
    <SettingsCard id="set-analysis" title={t("set.analysis")}>
      <SettingRow
        label={t("set.policy")}
        description={t("set.policy_d")}
        control={
          <LabelledSelect<AnalysisPolicy>
            label={t("set.policy")}
            value={settings.analysis_policy}
            options={[
              ["all", t("policy.all")],
              ["identified_only", t("policy.identified_only")],
            ]}
            onChange={(analysis_policy) => save({ analysis_policy })}
          />
        }
      />
    </SettingsCard>
  );
}
