import type { TableLike } from "../../types";
import type { enWidgets } from "../en/widgets";

export const viWidgets: TableLike<typeof enWidgets> = {
  "pager.label": "Trang",
  "pager.range": "{a}–{b} trên {n}",
  "pager.prev": "Trang trước",
  "pager.next": "Trang sau",

  "rp.act.raise": "Raise",
  "rp.act.call": "Call",
  "rp.act.check": "Check",
  "rp.act.fold": "Fold",
  "rp.act.allin": "All-in",
};
