/// <reference types="vite/client" />

/** The release version from the packaged settings, e.g. "2026.1028.3". */
declare const __APP_VERSION__: string;
/** The same release as the 11-digit build number, e.g. "20261028003". */
declare const __APP_BUILD_NUMBER__: string;
