// Set-up of every page test: the code under test reads both languages'
// strings from its first call on, as the page does once a table is loaded.
import { loadLanguage } from "./i18n";

await Promise.all([loadLanguage("en"), loadLanguage("vi")]);
