import type { StringTable } from "../../types";

// Màn hình lần đầu: các bước, lời chào, thẻ tiện ích Chrome, chờ đăng nhập
// PokerCraft và bảng đã kết nối.
export const viOnboarding = {
  "ob.rail.label": "Bắt đầu",
  "ob.step.done": "Xong",
  "ob.step1.t": "Chào mừng",
  "ob.step1.d": "Dữ liệu nằm trên máy này. Không cần tài khoản, không cần AI.",
  "ob.ext.step.t": "Thêm tiện ích Chrome",
  "ob.ext.step.d": "Feltcompass Connector giúp ứng dụng đọc PokerCraft trong Chrome. Chỉ cài một lần.",
  "ob.step2.t": "Mở PokerCraft trong Safari",
  "ob.step2.t_chrome": "Mở PokerCraft trong Chrome",
  "ob.step2.d":
    "Mở PokerCraft từ ứng dụng NATURAL8/GGPoker như thường lệ; ứng dụng không bao giờ thấy mật khẩu của bạn.",
  "ob.step3.t": "Chọn ván bài để thu thập",
  "ob.step3.d": "Ván mới, một khoảng ngày, hoặc các tệp ZIP bạn đã tải về.",

  "ob.welcome.title": "Chào mừng đến với Feltcompass",
  "ob.welcome.body":
    "Thu thập lịch sử ván bài từ PokerCraft, rồi xem lại cách bạn chơi và cách đối thủ chơi. Mọi thứ nằm trên máy này — không cần cài đặt gì.",
  "ob.welcome.body_chrome":
    "Thu thập lịch sử ván bài từ PokerCraft trong Chrome, rồi xem lại cách bạn chơi và cách đối thủ chơi. Mọi thứ nằm trên máy này. Trước tiên cần một bước: thêm tiện ích Feltcompass Connector vào Chrome.",
  "ob.welcome.start": "Kết nối PokerCraft",
  "ob.welcome.zip": "Tôi có tệp ZIP",

  "ob.ext.title": "Thêm Feltcompass Connector vào Chrome",
  "ob.ext.body": "Làm theo các bước dưới đây một lần. Màn hình này tự nhận ra khi tiện ích đang chạy.",

  "ob.wait.title": "Mở PokerCraft trong Safari",
  "ob.wait.title_chrome": "Mở PokerCraft trong Chrome",
  "ob.wait.body":
    "Trong ứng dụng NATURAL8 hoặc GGPoker, bấm PokerCraft để mở trang như thường lệ. Trang phải mở trong Safari: nếu nó mở trong trình duyệt khác, hãy chép liên kết sang Safari. Feltcompass tự nhận ra khi trang xuất hiện.",
  "ob.wait.body_chrome":
    "Trong ứng dụng NATURAL8 hoặc GGPoker, bấm PokerCraft để mở trang như thường lệ. Trang phải mở trong Chrome: nếu nó mở trong trình duyệt khác, hãy chép liên kết sang Chrome. Feltcompass tự nhận ra khi trang xuất hiện.",
  "ob.wait.expired": "Phiên PokerCraft đã hết hạn · hãy mở lại PokerCraft từ ứng dụng poker",
  "ob.wait.status": "Chưa có phiên đăng nhập · chưa thu thập gì",
  "ob.wait.waited": "đã chờ {time}",
  "ob.wait.after": "Sau khi đăng nhập bạn sẽ thấy",
  "ob.wait.example": "Đã kết nối: YourNick · NATURAL8",
  "ob.wait.note":
    "Ứng dụng đọc nickname và nhà mạng từ phiên đăng nhập. Bạn không bao giờ phải gõ hay xác nhận nickname. Đổi nickname lúc nào cũng được — mỗi nickname có kho dữ liệu riêng.",
  "ob.wait.reopen": "Tôi đã mở PokerCraft — kiểm tra",
  "ob.wait.zip": "Tôi có tệp ZIP, bỏ qua bước này",
  "ob.wait.help": "Cần trợ giúp?",

  "ob.connected.title": "Bạn đã kết nối",
  "ob.connected.next": "Chọn ván bài để thu thập",
} satisfies StringTable;
