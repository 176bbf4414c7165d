// The release notes of an offered update, shared by the update prompt and
// the update control.

/** The release notes as plain text; nothing when there are none. */
export function ReleaseNotes({ notes }: { notes: string }) {
  if (notes.trim() === "") return null;
  return <p className="upd-notes">{notes}</p>;
}
