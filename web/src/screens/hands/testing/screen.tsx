// Renders a hands screen inside the worker provider and the formatting
// context, with the fake analysis worker as the transport.

import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { FakeAnalysisWorker } from "../../../analysis/testing/fakeAnalysisWorker";
import { snapshot } from "../../../worker/testing/fakeWorker";
import { I18nProvider, type Language } from "../../../i18n";
import { WorkerProvider } from "../../../worker";

export function analysisWorker(): FakeAnalysisWorker {
  return new FakeAnalysisWorker(snapshot({ analysis: { status: "verified", built_at: "2026-03-10T20:00:00Z" } }));
}

export function renderScreen(worker: FakeAnalysisWorker, screen: ReactNode, locale: Language = "en") {
  return render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale={locale}>{screen}</I18nProvider>
    </WorkerProvider>,
  );
}
