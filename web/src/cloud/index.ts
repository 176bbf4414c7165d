// The page's cloud work: command wrappers, worker methods, the retry rule
// and the two background sync engines.

export * from "./constants";
export * from "./errors";
export * from "./cloudApi";
export * from "./cloudWorkerApi";
export * from "./serviceData";
export * from "./retry";
export * from "./schedule";
export * from "./screenNames";
export * from "./CloudSync";
export * from "./NotesSync";
export * from "./notesPipelines";
export * from "./useCloudEngines";
