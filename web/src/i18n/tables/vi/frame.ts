import type { TableLike } from "../../types";
import type { enFrame } from "../en/frame";

export const viFrame: TableLike<typeof enFrame> = {
  "nav.section.analysis": "Phân tích",
  "nav.section.data": "Dữ liệu",
  "nav.overview": "Tổng quan",
  "nav.hands": "Hands",
  "nav.reports": "Phân tích Hero",
  "nav.range": "Range",
  "nav.players": "Đối thủ",
  "nav.ainotes": "Note đối thủ",
  "nav.tournaments": "Giải đấu",
  "nav.collect": "Thu thập",
  "nav.accounts": "Tài khoản",
  "nav.library": "Thư viện dữ liệu",
  "nav.help": "Trợ giúp & chẩn đoán",
  "nav.settings": "Cài đặt",

  "sidebar.account_meta": "{brand} · {hands} hand",
  "sidebar.all_accounts": "Tất cả tài khoản",
  "sidebar.all_meta": "{count} nick · {hands} hand",
  "sidebar.no_account": "Chưa có tài khoản",
  "sidebar.no_account_meta": "Mở PokerCraft trong {browser} để thêm tài khoản",
  "sidebar.accounts_hint": "Tài khoản được tự động thêm khi bạn đăng nhập",
  "sidebar.view_label": "Xem phân tích của",
  "sidebar.logged_in": "đang đăng nhập",
  "sidebar.manage_accounts": "Quản lý tài khoản…",

  "status.exited.t": "Bộ thu thập dừng bất ngờ",
  "status.exited.s": "Dữ liệu đã lưu vẫn an toàn",
  "status.connecting.t": "Đang khởi động…",
  "status.connecting.s": "Đang mở dữ liệu trên máy",
  "status.unresponsive.t": "Bộ thu thập không phản hồi",
  "status.unresponsive.s": "Đang kiểm tra tiến trình…",
  "status.needs_user.t": "Cần bạn xử lý",
  "status.needs_user.s": "{reason} · đã dừng",
  "status.interrupted.t": "Bị gián đoạn",
  "status.interrupted.s": "Tiếp tục từ điểm lưu gần nhất",
  "status.paused.t": "Đã tạm dừng",
  "status.paused.s": "Đã lưu tiến độ",
  "status.running.t": "Đang thu thập",
  "status.running.s": "{step} · {pct}%",
  "status.ok.t": "Dữ liệu đã cập nhật",
  "status.ok.s": "{when} · đã xác minh",
  "status.empty.t": "Chưa có hand nào",
  "status.empty.s": "Bắt đầu với Thu thập",
  "status.needs_setup.s": "{n} mục cần sửa",

  "app.outdated":
    "Đây là Feltcompass {current}, cũ hơn bản {newest} đã từng dùng trên máy này. Việc thu thập và dựng phân tích đang tạm dừng: hãy cập nhật trong Cài đặt → Kiểm tra cập nhật, hoặc cài bản {newest} trở lên.",
  "fg.download":
    "App đang dùng Safari để tải {hands} hand — vui lòng đừng bấm hay gõ gì trong Safari cho đến khi xong.",
  "fg.refresh": "App đang làm mới PokerCraft trong Safari — vui lòng đừng bấm hay gõ gì trong Safari một lát.",
  "fg.collecting": "Đang thu thập — đừng động vào tab PokerCraft trong Safari. Bạn vẫn có thể dùng các app khác.",
  "fg.collecting_chrome": "Đang thu thập — hãy giữ tab PokerCraft mở trong Chrome. Bạn vẫn dùng máy tính bình thường.",
  "building.notice":
    "Đang cập nhật phân tích với các hand mới ({elapsed}). Các trang có thể tải chậm và số liệu chưa phải cuối cùng — hãy quay lại sau vài phút.",

  "crash.title": "Trang này gặp lỗi",
  "crash.body":
    "Phần còn lại của app vẫn hoạt động. Hãy thử lại hoặc mở trang khác; dữ liệu của bạn không bị ảnh hưởng.",

  "notify.needs_user": "Feltcompass cần bạn xử lý",
  "notify.finished": "Đã thu thập xong",
};
