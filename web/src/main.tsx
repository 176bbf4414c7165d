import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./design/styles.css";
import "./app/app.css";
import "./analysis/analysis.css";
import "./widgets/widgets.css";
import { App } from "./app/App";
import { installUiErrorHandlers } from "./app/report";
import { Root } from "./app/Root";
import { loadLanguage, preferredLanguages, resolveLanguage } from "./i18n";
import { WorkerProvider } from "./worker";

installUiErrorHandlers();

const element = document.getElementById("root");
if (element === null) {
  throw new Error("missing #root");
}
const root = createRoot(element);
const render = () =>
  root.render(
    <StrictMode>
      <WorkerProvider>
        <Root>
          <App />
        </Root>
      </WorkerProvider>
    </StrictMode>,
  );
// The strings of the system's language come first (the settings, read
// later, may ask for the other one). Should they fail to load, the page is
// still drawn and the failure reported.
loadLanguage(resolveLanguage(null, preferredLanguages())).then(render, (error: unknown) => {
  render();
  throw error;
});
