import type { TableLike } from "../../types";
import type { enRange } from "../en/range";

export const viRange: TableLike<typeof enRange> = {
  "rp.col.net": "Thắng (bb)",
};
