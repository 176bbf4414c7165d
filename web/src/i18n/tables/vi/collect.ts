import type { TableLike } from "../../types";
import type { enCollect } from "../en/collect";

export const viCollect: TableLike<typeof enCollect> = {
  "pf.title": "Chuẩn bị Safari",
  "pf.title_chrome": "Thiết lập Chrome",
  "pf.check": "Kiểm tra lại",
  "pf.subtitle": "App thu thập qua chính Safari của bạn. Các thiết lập này chỉ cần làm một lần.",
  "pf.subtitle_chrome":
    "App thu thập qua chính Chrome của bạn, với tiện ích Feltcompass Connector. Chỉ cần cài một lần.",
  "pf.busy": "Safari đang bận với tác vụ hiện tại — đang hiện kết quả kiểm tra gần nhất.",
  "pf.busy_chrome": "Chrome đang bận với tác vụ hiện tại — đang hiện kết quả kiểm tra gần nhất.",
  "pf.keys_note":
    "Khi tải về hoặc làm mới, app đưa Safari lên trước vài giây và bấm phím ở đó. Tránh gõ phím vào những lúc đó.",

  "conn.open": "Tôi đã mở PokerCraft — kiểm tra",
  "set.title": "Cài đặt",

  "identity.failed": "Chưa xác nhận được {nick}",
  "identity.retry": "Thử lại",
  "identity.title": "Đang xác nhận tài khoản của bạn",
  "identity.total": "tổng {time}",
  "identity.step_time": "bước này {time}",
  "identity.why":
    "Lần đầu với nick này: app mở một hand của chính bạn một lần để biết mạng poker của nick. Dữ liệu của bạn không bị động đến.",

  "needs.tech": "Chi tiết kỹ thuật · {code}",
  "needs.next_try": "Lần thử tiếp theo: {at}",
  "needs.footer_hold":
    "Hãy để app mở và máy tính không ngủ để thử lại đúng giờ. Nếu máy ngủ hoặc app bị đóng, app sẽ thử ngay khi hoạt động trở lại.",
  "needs.footer":
    "Mỗi sự cố chỉ báo một lần. Sau 5 phút không có tiến triển, app ngừng gửi yêu cầu và chờ bạn — không bao giờ thử lại mãi.",

  "guide.manual_title": "Tự kiểm tra PokerCraft trong 30 giây",
  "guide.alt.refresh": "Safari: nút làm mới ở bên phải thanh địa chỉ (hoặc bấm ⌘R)",
  "guide.alt.open_tournament": "My Tournaments: một giải đã mở, với danh sách hand của giải",
  "guide.alt.hand_history": "Một hand đã mở: PokerCraft hiện hình lịch sử hand",
  "guide.close": "đóng",
};
