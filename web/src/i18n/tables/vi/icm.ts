import type { TableLike } from "../../types";
import type { enIcm } from "../en/icm";

export const viIcm: TableLike<typeof enIcm> = {
  "nav.icm": "Spot ICM",
};
