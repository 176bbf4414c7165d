// Renders an analysis screen inside the worker provider and the formatting
// context (in UTC, so dates read the same on every machine), with the fake
// analysis worker as the transport.

import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { snapshot } from "../../worker/testing/fakeWorker";
import { I18nProvider, type Language } from "../../i18n";
import { WorkerProvider } from "../../worker";
import { FakeAnalysisWorker } from "./fakeAnalysisWorker";

/** A fake worker whose analysis is built. */
export function builtAnalysisWorker(): FakeAnalysisWorker {
  return new FakeAnalysisWorker(snapshot({ analysis: { status: "verified", built_at: "2026-03-10T20:00:00Z" } }));
}

export function renderAnalysisScreen(worker: FakeAnalysisWorker, screen: ReactNode, locale: Language = "en") {
  return render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale={locale} timeZone="UTC">
        {screen}
      </I18nProvider>
    </WorkerProvider>,
  );
}
