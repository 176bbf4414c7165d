import type { TableLike } from "../../types";
import type { enAof } from "../en/aof";

export const viAof: TableLike<typeof enAof> = {
  "nav.aof": "All-in or Fold",
  "step.aof": "All-in or Fold",
  "current.aof": "Đang tải các phiên All-in or Fold (đến giờ có {hands} hand mới)",
  "activity.aof_downloaded": "All-in or Fold: {hands} hand mới",
  "error.aof_imported": "Đã nhập ZIP All-in or Fold: {hands} hand mới. Xem tại trang All-in or Fold.",
  "issue.aof_incomplete.t": "Chưa thu thập được All-in or Fold",
  "issue.aof_incomplete.d":
    "Không đọc được trang All-in or Fold của PokerCraft ({code}). Các giải của bạn vẫn được thu thập bình thường; hãy chạy thu thập lại để lấy các phiên AoF.",
  "issue.aof_incomplete.a": "Thử lại",
};
