import { hasString } from "./translate";

/** The keys of a job incident's title and body. */
export interface IncidentTextKeys {
  title: string;
  body: string;
}

/**
 * The title and body keys of a job incident: its `message_key` and that key
 * + ".b" when they have texts, else `incident.generic` and
 * `incident.generic.b` (which shows the incident's code). The body falls
 * back whenever either key is missing, so a generic title never sits above
 * a specific body.
 */
export function incidentTextKeys(messageKey: string | null | undefined): IncidentTextKeys {
  const key = typeof messageKey === "string" ? messageKey : "";
  const known = key !== "" && hasString(key);
  return {
    title: known ? key : "incident.generic",
    body: known && hasString(`${key}.b`) ? `${key}.b` : "incident.generic.b",
  };
}
