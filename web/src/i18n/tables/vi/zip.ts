import type { StringTable } from "../../types";

// Màn hình nhập file ZIP.
export const viZip = {
  "zip.title": "Nhập file ZIP",
  "zip.subtitle": "Các file ZIP lịch sử hand bạn tự tải từ PokerCraft. Mỗi file được kiểm tra trước khi nhập.",
  "zip.drop.t": "Thả file ZIP vào đây",
  "zip.drop.d": "Hoặc chọn file trên máy. Chỉ nhận file .zip.",
  "zip.choose": "Chọn file…",
  "zip.aof_done": "Đã nhập file ZIP All-in or Fold: {hands} hand mới.",
  "zip.aof_open": "Mở All-in or Fold",
  "zip.empty": "Chưa có file nào.",
  "zip.unknown_nick": "Chưa rõ",
  "zip.footer":
    "Sẽ nhập vào kho của {nick}: file {files} · hand {hands}. File đang chờ xác nhận tài khoản ({waiting}) vẫn nằm trong hàng đợi và không bao giờ được gán theo phỏng đoán.",
  "zip.footer_none": "Chưa có file nào sẵn sàng để nhập.",
  "zip.cancel": "Hủy",
  "zip.import": "Nhập {hands} hand",
  "zip.too_many": "Quá nhiều file để gửi cùng lúc. Hãy nhập theo từng nhóm nhỏ hơn.",
  "error.zip_nothing_ready": "Không có file nào sẵn sàng để nhập.",
  "zcol.file": "File",
  "zcol.hands": "Hand",
  "zcol.nick": "Nick",
  "zcol.status": "Trạng thái",
  "zst.simulated": "xác nhận khi nhập",
  "zact.redownload": "Tải lại từ PokerCraft",
  "zact.remove": "Gỡ khỏi hàng đợi",
} as const satisfies StringTable;
