import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./app/fonts";
import "./app/app.css";
import { App } from "./app/App";

const root = document.getElementById("root");
if (root === null) {
  throw new Error("missing #root element");
}
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
