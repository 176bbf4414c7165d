import type { TableLike } from "../../types";
import type { enUpdate } from "../en/update";

// Lời nhắc cập nhật và nút cập nhật trong Cài đặt.
export const viUpdate = {
  "update.title": "Có bản cập nhật",
  "update.found": "Đã có Feltcompass {version}. Cập nhật ngay? Ứng dụng sẽ khởi động lại sau khi cài đặt.",
  "update.later": "Để sau",
  "update.now": "Cập nhật ngay",
  "update.failed":
    "Không cài được bản cập nhật; phiên bản này vẫn chạy như cũ. Hãy thử lại trong Cài đặt → Kiểm tra cập nhật, hoặc tải phiên bản mới nhất từ trang tải xuống của Feltcompass.",
  "update.close": "Đóng",
  "update.cancel": "Hủy",
  "set.update_check": "Kiểm tra cập nhật",
  "set.update_checking": "Đang kiểm tra cập nhật…",
  "set.update_found": "Đã có phiên bản {version}.",
  "set.update_install": "Cài đặt và khởi động lại",
  "set.update_busy": "Hãy chờ thu thập hoặc việc dựng bản phân tích hoàn tất.",
  "set.update_latest": "Bạn đang dùng phiên bản mới nhất.",
  "set.update_failed": "Không kiểm tra hoặc cài được bản cập nhật. Hãy thử lại sau.",
  "set.update_downloading": "Đang tải xuống…",
  "set.update_progress": "Đang tải xuống… {pct}%",
  "set.update_restarting": "Đang khởi động lại…",
} as const satisfies TableLike<typeof enUpdate>;
