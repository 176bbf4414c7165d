import type { StringTable } from "../../types";

// The settings page.
export const viSettings = {
  "set.general": "Chung",
  "set.language": "Ngôn ngữ",
  "set.language_d": "Áp dụng ngay — không cần khởi động lại, việc thu thập vẫn tiếp tục.",
  "set.theme": "Giao diện",
  "theme.system": "Theo hệ thống",
  "theme.light": "Sáng",
  "theme.dark": "Tối",
  "set.tz": "Múi giờ hiển thị",
  "set.tz_d": "Giờ và ngày trên mọi màn hình được hiển thị theo múi giờ này.",

  "set.collect": "Thu thập",
  "set.collect_mode": "Cách thu thập hoạt động",
  "set.browser": "Trình duyệt thu thập",
  "set.browser_d": "App thu thập qua Safari của chính bạn. Chỉ đổi được khi không có lượt thu thập nào đang chạy.",
  "set.browser_d_chrome":
    "App thu thập qua Chrome của chính bạn với extension Feltcompass Connector. Chỉ đổi được khi không có lượt thu thập nào đang chạy.",
  "set.browser_windows": "Trên Windows, app thu thập qua Chrome với extension Feltcompass Connector.",
  "browser.auto": "Tự động ({browser})",
  "browser.safari": "Safari",
  "browser.chrome": "Chrome + Feltcompass Connector",
  "set.close": "Khi đóng cửa sổ",
  "close.pause_quit": "Tạm dừng và thoát",
  "close.menu_bar": "Tiếp tục chạy trên thanh menu",
  "set.notify": "Báo cho tôi khi có việc cần xử lý",
  "set.notify_d": "Mỗi vấn đề chỉ báo một lần.",

  "set.analysis": "Phân tích",
  "set.policy": "Hand được đưa vào phân tích",
  "set.policy_d":
    "Mặc định, mọi hand đã xác nhận là của bạn đều được phân tích. “Chỉ hand đủ tên” bỏ qua các hand chưa biết tên hết người chơi.",
  "policy.all": "Tất cả hand của tôi",
  "policy.identified_only": "Chỉ hand đủ tên",

  "set.data": "Dữ liệu & sao lưu",
  "set.show_finder": "Mở trong trình quản lý tệp",
  "set.show_explorer": "Mở trong Explorer",
  "set.logout": "Đăng xuất PokerCraft",
  "set.logout_d": "Kết thúc phiên PokerCraft mà app dùng trong trình duyệt của bạn.",
  "set.logout_btn": "Đăng xuất",

  "set.help": "Trợ giúp",
  "set.diag": "Chẩn đoán",
  "set.diag_d": "Một file gồm log và cài đặt của app để gửi cho bộ phận hỗ trợ. File không chứa hand nào.",
  "set.diag_btn": "Xuất…",
  "set.version": "Phiên bản",
  "set.version_d": "{version} (bản xem trước)",
  "set.released": "phát hành {date}",
} as const satisfies StringTable;
