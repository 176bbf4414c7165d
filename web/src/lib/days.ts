// Calendar days written YYYY-MM-DD.

const DAY_FORM = /^\d{4}-\d{2}-\d{2}$/;

/** Whether `text` is YYYY-MM-DD naming a day that exists (no 13th month, no 30 February). */
export function isCalendarDay(text: string): boolean {
  if (!DAY_FORM.test(text)) return false;
  const time = Date.parse(`${text}T00:00:00Z`);
  return Number.isFinite(time) && new Date(time).toISOString().slice(0, 10) === text;
}
