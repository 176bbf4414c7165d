// The error boundary around the current screen: a screen that fails while
// rendering is replaced by the crash card; the sidebar and the banners stay.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { TriangleAlert } from "lucide-react";
import { useI18n } from "../i18n";
import { failureText } from "../worker";
import { reportUiError } from "./report";

export function CrashCard({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  const { t } = useI18n();
  return (
    <div className="card crash-card" role="alert">
      <TriangleAlert className="crash-icon" size={22} aria-hidden="true" />
      <div className="crash-text">
        <h2 className="crash-title">{t("crash.title")}</h2>
        <p className="muted">{t("crash.body")}</p>
        <p className="crash-message faint">{failureText(error)}</p>
        <div>
          <button type="button" className="btn" onClick={onRetry}>
            {t("action.retry")}
          </button>
        </div>
      </div>
    </div>
  );
}

interface BoundaryState {
  /** The failure of the screen inside, wrapped so that any thrown value fits. */
  failure: { error: unknown } | null;
}

export class PageErrorBoundary extends Component<{ children?: ReactNode }, BoundaryState> {
  state: BoundaryState = { failure: null };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { failure: { error } };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const stack = info.componentStack ?? "";
    console.error("page crashed", error, stack);
    void reportUiError("UI_PAGE_CRASH", error, stack);
  }

  private readonly retry = (): void => {
    this.setState({ failure: null });
  };

  render(): ReactNode {
    if (this.state.failure !== null) {
      return <CrashCard error={this.state.failure.error} onRetry={this.retry} />;
    }
    return this.props.children;
  }
}
