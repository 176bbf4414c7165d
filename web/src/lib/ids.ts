// Ids that the worker writes in decimal digits (accounts, opponents).

/** The most digits an id has. */
const ID_DIGITS_MAX = 18;

/** Whether `text` is an id in ASCII decimal digits ("0042" is one; signs, blanks and other scripts are not). */
export function isDecimalId(text: string): boolean {
  return text.length > 0 && text.length <= ID_DIGITS_MAX && /^[0-9]+$/.test(text);
}
