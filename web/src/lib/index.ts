// Small pure helpers that every layer of the page may use; they import nothing.
export { isObject } from "./json";
export { STAGE_ORDER } from "./stages";
export { isCalendarDay } from "./days";
export { isDecimalId } from "./ids";
export { cutText, textLength } from "./text";
