// The view account moved to navigation/; this module keeps older imports working.
export * from "../navigation/viewAccount";
