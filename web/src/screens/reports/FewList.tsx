// The leaks with too few hands to judge yet.

import { useI18n } from "../../i18n";
import type { PairedLeak } from "./reports";

export function FewList({ leaks }: { leaks: readonly PairedLeak[] }) {
  const { t } = useI18n();
  if (leaks.length === 0) return null;
  return (
    <details className="card rp-few">
      <summary className="card-title">{t("rp.ck.few", { n: leaks.length })}</summary>
      <ul>
        {leaks.map(({ leak }) => (
          <li key={`${leak.key}|${leak.scope ?? ""}`}>
            <span>{leak.label ?? leak.key}</span>{" "}
            <span className="faint">{t("rp.ck.few_n", { n: leak.n ?? 0, min: leak.min_n ?? 0 })}</span>
          </li>
        ))}
      </ul>
    </details>
  );
}
