// Entry of the development gallery (gallery.html); never part of the build.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import "./gallery.css";
import { Gallery } from "./Gallery";
import { loadLanguage } from "../../i18n";

const root = document.getElementById("root");
if (root === null) throw new Error("missing #root");
// Components outside a language provider read English.
void loadLanguage("en").then(() =>
  createRoot(root).render(
    <StrictMode>
      <Gallery />
    </StrictMode>,
  ),
);
