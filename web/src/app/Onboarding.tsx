// Stand-in for the onboarding screen until it is built: the brand, the
// slogan and one line. It receives the language and `go` like the screen.
import { BrandMark } from "../design";
import { useI18n, type Language } from "../i18n";
import type { Go } from "../navigation/router";

export interface OnboardingProps {
  language: Language;
  go: Go;
}

export function OnboardingScreen(_props: OnboardingProps) {
  const { t } = useI18n();
  return (
    <main className="onboarding-placeholder" id="main">
      <BrandMark size={56} />
      <h1 className="onboarding-title">{t("app.name")}</h1>
      <p className="onboarding-slogan">{t("app.slogan")}</p>
      <p className="faint">{t("later")}</p>
    </main>
  );
}
