// The routes moved to navigation/, below the screens and the analysis client
// that link to them; this module keeps the frame's older imports working.
export * from "../navigation/routes";
