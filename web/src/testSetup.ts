// Set-up of every page test. Waiting for a condition (findBy…, waitFor) may
// take long on a busy machine; the limit only ends a test that would hang.
import { configure } from "@testing-library/react";
import { loadLanguage } from "./i18n";

configure({ asyncUtilTimeout: 30_000 });

// Components under test read both languages from the first render on.
await Promise.all([loadLanguage("en"), loadLanguage("vi")]);
