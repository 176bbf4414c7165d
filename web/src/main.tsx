import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./design/styles.css";
import "./app/app.css";
import "./analysis/analysis.css";
import "./widgets/widgets.css";
import { App } from "./app/App";
import { installUiErrorHandlers } from "./app/report";
import { Root } from "./app/Root";
import { WorkerProvider } from "./worker";

installUiErrorHandlers();

const element = document.getElementById("root");
if (element === null) {
  throw new Error("missing #root");
}
createRoot(element).render(
  <StrictMode>
    <WorkerProvider>
      <Root>
        <App />
      </Root>
    </WorkerProvider>
  </StrictMode>,
);
