import type { TableLike } from "../../types";
import type { enCloud } from "../en/cloud";

export const viCloud: TableLike<typeof enCloud> = {
  "activity.restore_started": "Đang khôi phục bản sao lưu ({files} trang)…",
  "activity.restore_finished": "Đã khôi phục bản sao lưu: {hands} hand.",
  "activity.restore_failed": "Khôi phục thất bại ({code}).",
  "error.restore_running": "Đang có một lần khôi phục chạy rồi.",
  "error.notes_payload_too_large": "Yêu cầu ghi chú này quá lớn để gửi. Hãy yêu cầu ít đối thủ hơn mỗi lần.",
};
