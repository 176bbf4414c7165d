// The hash router moved to navigation/; this module keeps older imports working.
export * from "../navigation/router";
