import type { TableLike } from "../../types";
import type { enNotes } from "../en/notes";

export const viNotes: TableLike<typeof enNotes> = {
  "activity.notes_imported": { one: "Đã nhập {count} note đối thủ", other: "Đã nhập {count} note đối thủ" },
  "activity.notes_failed": {
    one: "{count} file note bị từ chối (notes/inbox/failed)",
    other: "{count} file note bị từ chối (notes/inbox/failed)",
  },
};
