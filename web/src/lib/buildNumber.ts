// The page's build number: the page build writes it into the page as text
// (an 11-digit number such as "20261028003"); anything else reads as "dev".

const BUILD_NUMBER = /^\d{11}$/;

/** The trimmed text when it is exactly 11 decimal digits, else "dev". */
export function readBuildNumber(text: string): string {
  const trimmed = text.trim();
  return BUILD_NUMBER.test(trimmed) ? trimmed : "dev";
}

/** This page's build number, or "dev". */
export const appBuildNumber: string = readBuildNumber(__APP_BUILD_NUMBER__);
