// Entry of the development gallery (gallery.html); never part of the build.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import "./gallery.css";
import { Gallery } from "./Gallery";

const root = document.getElementById("root");
if (root === null) throw new Error("missing #root");
createRoot(root).render(
  <StrictMode>
    <Gallery />
  </StrictMode>,
);
