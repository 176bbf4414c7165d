import type { TableLike } from "../../types";
import type { enActionProfit } from "../en/actionprofit";

export const viActionProfit: TableLike<typeof enActionProfit> = {
  "nav.actionprofit": "Action Profit",
};
