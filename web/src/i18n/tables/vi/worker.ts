import type { TableLike } from "../../types";
import type { enWorker } from "../en/worker";

export const viWorker: TableLike<typeof enWorker> = {
  "incident.AUTH_REQUIRED": "Phiên đăng nhập PokerCraft đã hết hạn",
  "incident.AUTH_REQUIRED.b":
    "App đã ngừng gửi yêu cầu tới PokerCraft. Dữ liệu đã lưu vẫn an toàn: đã nhập {imported} hand, {archives} file ZIP gốc còn nguyên vẹn.",
  "incident.NETWORK_UNAVAILABLE": "Không tải được lịch sử hand",
  "incident.NETWORK_UNAVAILABLE.b": "Đã thử lại {retried} lần. Dữ liệu đã lưu vẫn an toàn.",
  "incident.PERMISSION_MISSING": "Thiếu quyền điều khiển trình duyệt",
  "incident.PERMISSION_MISSING.b": "macOS chưa cho phép app điều khiển Safari.",
  "incident.DISK_FULL": "Ổ đĩa sắp đầy",
  "incident.DISK_FULL.b": "App đã ngừng ghi để không làm hỏng dữ liệu. Còn trống {free_gb} GB.",
  "incident.SITE_CHANGED": "Trang PokerCraft đã thay đổi",
  "incident.SITE_CHANGED.b":
    "Trang không hiện ra như app dự kiến, nên app dừng lại thay vì bấm mò. Hãy kiểm tra lại trước; nếu lỗi cứ lặp lại, app cần được cập nhật.",
  "incident.BROWSER_CLOSED": "Tab PokerCraft trong {browser} đã bị đóng",
  "incident.BROWSER_CLOSED.b": "Tiến độ đã được lưu.",
  "incident.EXTENSION_MISSING": "Chrome chưa có tiện ích Feltcompass Connector",
  "incident.EXTENSION_MISSING.b":
    "Tiện ích này giúp app đọc PokerCraft ngay trong Chrome của bạn. Nó chỉ hoạt động trên trang của PokerCraft, my.pokercraft.com, và chỉ trao đổi với app trên máy tính này.",
  "incident.EXTENSION_OUTDATED": "Tiện ích trong Chrome là phiên bản cũ",
  "incident.EXTENSION_OUTDATED.b": "App đã cập nhật tiện ích; Chrome sẽ dùng bản mới sau khi bạn tải lại tiện ích.",
  "incident.TOURNAMENT_RUNNING": "Có giải trong khoảng này vẫn đang diễn ra",
  "incident.TOURNAMENT_RUNNING.b":
    "PokerCraft chưa liệt kê chính xác được các giải chưa kết thúc. Hãy thu thập lại khi chúng đã kết thúc — chẳng hạn ngày mai — hoặc chọn khoảng ngày kết thúc vào hôm qua.",
  "incident.SITE_LANGUAGE": "PokerCraft không hiển thị bằng tiếng Anh",
  "incident.SITE_LANGUAGE.b":
    "App đọc bộ lọc của PokerCraft bằng tiếng Anh. Hãy chuyển PokerCraft sang tiếng Anh rồi thử lại.",
  "incident.SITE_UNREACHABLE": "Chrome không tải được PokerCraft",
  "incident.SITE_UNREACHABLE.b":
    "Tab PokerCraft đang hiện trang lỗi của Chrome (ví dụ “Không thể truy cập trang web này”). Một số mạng chặn PokerCraft trên Chrome trong khi Safari vẫn vào được.",
  "incident.SAFARI_NOT_RUNNING": "Safari chưa mở",
  "incident.SAFARI_NOT_RUNNING.b": "Việc thu thập chạy trong Safari của bạn.",
  "incident.NO_POKERCRAFT_TAB": "PokerCraft chưa mở trong {browser}",
  "incident.NO_POKERCRAFT_TAB.b": "Tab mà app đang dùng đã bị đóng hoặc đã chuyển sang trang khác.",
  "incident.SAFARI_JS_DISABLED": "Safari không cho app đọc PokerCraft",
  "incident.SAFARI_JS_DISABLED.b":
    "Cần bật một cài đặt dành cho nhà phát triển của Safari. Cài đặt này chỉ cho phép những app bạn đã đồng ý chạy script trong Safari.",
  "incident.AUTOMATION_DENIED": "macOS đã chặn app điều khiển Safari",
  "incident.AUTOMATION_DENIED.b": "Quyền này đã bị từ chối trước đó, nên macOS sẽ không tự hỏi lại.",
  "incident.ACCESSIBILITY_DENIED": "App chưa được phép bấm phím trong Safari",
  "incident.ACCESSIBILITY_DENIED.b":
    "Việc tải file và làm mới trang cần một lần bấm phím thật (quyền Trợ năng). App không điều khiển gì khác.",
  "incident.POPUPS_BLOCKED": "Safari đã chặn cửa sổ tải xuống của PokerCraft",
  "incident.POPUPS_BLOCKED.b":
    "PokerCraft đã chuẩn bị file nhưng gửi nó trong một cửa sổ mới, loại cửa sổ Safari chặn theo mặc định.",
  "incident.DOWNLOAD_NOT_RECEIVED": "Không nhận được file tải về",
  "incident.DOWNLOAD_NOT_RECEIVED.b":
    "PokerCraft đã bắt đầu tải xuống nhưng không có file ZIP mới nào xuất hiện trong thư mục Tải về.",
  "incident.IDENTITY_UNAVAILABLE": "Chưa xác nhận được tài khoản đang đăng nhập",
  "incident.IDENTITY_UNAVAILABLE.b":
    "App cần một hand của chính bạn để xác nhận nick và mạng poker. Chưa có gì được lưu.",
  "incident.HTTP_429": "PokerCraft yêu cầu app chậm lại",
  "incident.HTTP_429.b":
    "App tự giảm tốc: chờ đúng khoảng thời gian PokerCraft yêu cầu, giãn cách các yêu cầu tiếp theo rồi làm tiếp, và tăng tốc trở lại khi mọi thứ ổn định.",
  "incident.HTTP_429_HOLD": "PokerCraft đang tạm chặn app",
  "incident.HTTP_429_HOLD.b":
    "PokerCraft vẫn từ chối yêu cầu sau khi app đã chậm lại, nên app ngừng gửi hẳn. App sẽ tự thử lại; dữ liệu của bạn đã được lưu và việc thu thập sẽ tiếp tục từ chỗ đã dừng.",
  "incident.NO_PROGRESS": "Việc thu thập không tiến triển trong 5 phút",
  "incident.NO_PROGRESS.b":
    "PokerCraft có thể đang kẹt ở một trang. Hãy xem tab Safari (tải lại nếu tab báo lỗi), rồi kiểm tra lại: app sẽ tiếp tục từ chỗ đã dừng.",
  "incident.OSA_TIMEOUT": "Safari không phản hồi",
  "incident.OSA_TIMEOUT.b": "Có thể Safari đang hiện một hộp thoại hoặc đang bận.",
  "incident.OSA_FAILED": "Không điều khiển được Safari",
  "incident.OSA_FAILED.b": "Đã xảy ra lỗi script macOS ngoài dự kiến.",
  "incident.SAFARI_FOCUS": "Một cửa sổ Safari khác đang chắn",
  "incident.SAFARI_FOCUS.b":
    "Để tải xuống, app phải đưa tab PokerCraft lên trước và bấm phím ở đó, nhưng một cửa sổ hoặc hộp thoại Safari khác vẫn giữ tiêu điểm.",

  "remedy.AUTH_REQUIRED.1":
    "Trong app NATURAL8/GGPoker, bấm PokerCraft để mở lại trang trong {browser}. Feltcompass không bao giờ hỏi hay lưu mật khẩu của bạn.",
  "remedy.AUTH_REQUIRED.2":
    "Quay lại đây và bấm “Kiểm tra lại”. App sẽ nhận ra nick đang đăng nhập và tiếp tục từ chỗ đã dừng.",
  "remedy.NETWORK_UNAVAILABLE.1":
    "Chuyển sang Safari và làm mới PokerCraft bằng ⌘R (hoặc nút ↻ trên thanh địa chỉ).",
  "remedy.NETWORK_UNAVAILABLE.2": "Trong My Tournaments, chọn một ngày và mở một giải bất kỳ để xem các hand.",
  "remedy.NETWORK_UNAVAILABLE.3": "Bấm vào một hand. Nếu hình lịch sử hand hiện ra, PokerCraft đã hoạt động trở lại.",
  "remedy.NETWORK_UNAVAILABLE.4":
    "Quay lại đây và bấm “Kiểm tra lại” — việc thu thập sẽ tiếp tục từ chỗ đã dừng.",
  "remedy.PERMISSION_MISSING.1":
    "Mở Cài đặt hệ thống → Quyền riêng tư & Bảo mật → Tự động hóa và bật cho Feltcompass.",
  "remedy.PERMISSION_MISSING.2": "Bấm “Kiểm tra lại”.",
  "remedy.DISK_FULL.1": "Giải phóng ít nhất 2 GB.",
  "remedy.DISK_FULL.2": "Bấm “Thử lại”.",
  "remedy.SITE_CHANGED.1": "Xuất dữ liệu chẩn đoán và gửi cho bộ phận hỗ trợ.",
  "remedy.SITE_CHANGED.2": "Dữ liệu đã lưu của bạn không bị ảnh hưởng.",
  "remedy.BROWSER_CLOSED.1": "Mở PokerCraft từ app NATURAL8/GGPoker trong {browser}.",
  "remedy.BROWSER_CLOSED.2": "Bấm “Kiểm tra lại”.",
  "remedy.EXTENSION_MISSING.1":
    "Trong Chrome, mở chrome://extensions (sao chép địa chỉ bằng nút bên dưới rồi dán vào thanh địa chỉ).",
  "remedy.EXTENSION_MISSING.2": "Bật “Chế độ dành cho nhà phát triển” ở góc trên bên phải.",
  "remedy.EXTENSION_MISSING.3":
    "Bấm “Tải tiện ích đã giải nén” và chọn thư mục tiện ích (nút “Mở thư mục tiện ích” sẽ chỉ cho bạn).",
  "remedy.EXTENSION_MISSING.4":
    "Quay lại đây và bấm “Kiểm tra lại” (Chrome phải đang chạy). Nếu đã cài tiện ích mà mục này vẫn hiện, hãy mở “Chi tiết” của Feltcompass Connector trong chrome://extensions và bật quyền truy cập trang web cho 127.0.0.1.",
  "remedy.EXTENSION_OUTDATED.1":
    "Mở chrome://extensions, tìm Feltcompass Connector và bấm ↻ (Tải lại). Chấp nhận quyền mới nếu Chrome hỏi.",
  "remedy.EXTENSION_OUTDATED.2": "Quay lại đây và bấm “Kiểm tra lại”.",
  "remedy.SITE_LANGUAGE.1": "Trong tab PokerCraft, bấm biểu tượng quả địa cầu ở góc trên bên phải.",
  "remedy.SITE_LANGUAGE.2": "Chọn English và đợi trang tải lại.",
  "remedy.SITE_LANGUAGE.3": "Quay lại đây và bấm Thử lại.",
  "remedy.SITE_UNREACHABLE.1":
    "Bật VPN (ví dụ Proton VPN có gói miễn phí), rồi mở lại PokerCraft từ app NATURAL8/GGPoker trong Chrome.",
  "remedy.SITE_UNREACHABLE.2": "Hoặc chuyển sang Safari trong Cài đặt → Trình duyệt thu thập.",
  "remedy.SAFARI_NOT_RUNNING.1": "Mở PokerCraft từ app NATURAL8/GGPoker; trang phải mở trong Safari.",
  "remedy.SAFARI_NOT_RUNNING.2": "Quay lại đây và bấm “Kiểm tra lại”.",
  "remedy.NO_POKERCRAFT_TAB.1":
    "Mở PokerCraft từ app NATURAL8/GGPoker. Nếu trang mở trong trình duyệt khác, hãy sao chép link sang {browser}.",
  "remedy.NO_POKERCRAFT_TAB.2": "Giữ tab đó mở trong lúc thu thập, rồi bấm “Kiểm tra lại”.",
  "remedy.SAFARI_JS_DISABLED.1":
    "Safari → Cài đặt… → Nâng cao → đánh dấu “Hiển thị tính năng cho nhà phát triển web”.",
  "remedy.SAFARI_JS_DISABLED.2":
    "Menu Nhà phát triển → đánh dấu “Cho phép JavaScript từ Apple Events”, rồi bấm “Kiểm tra lại”.",
  "remedy.AUTOMATION_DENIED.1":
    "Bấm “Mở cài đặt Tự động hóa” → tìm Feltcompass → bật Safari (và System Events).",
  "remedy.AUTOMATION_DENIED.2": "Quay lại đây và bấm “Kiểm tra lại”.",
  "remedy.ACCESSIBILITY_DENIED.1":
    "Bấm “Cho phép bấm phím”: macOS hiện hộp thoại xin quyền → Mở Cài đặt hệ thống → bật Feltcompass.",
  "remedy.ACCESSIBILITY_DENIED.2": "Quay lại đây và bấm “Kiểm tra lại”.",
  "remedy.POPUPS_BLOCKED.1": "Safari → Cài đặt… → Trang web → Cửa sổ bật lên → my.pokercraft.com → Cho phép.",
  "remedy.POPUPS_BLOCKED.2": "Bấm “Kiểm tra lại”; app sẽ tải lại đợt file đó.",
  "remedy.DOWNLOAD_NOT_RECEIVED.1":
    "Safari → Cài đặt… → Cài đặt chung → “Vị trí tải về tệp” phải là Tải về (không phải “Hỏi cho mỗi lần tải về”).",
  "remedy.DOWNLOAD_NOT_RECEIVED.2": "Bấm “Kiểm tra lại”; app sẽ tải lại đợt file đó.",
  "remedy.IDENTITY_UNAVAILABLE.1": "Đảm bảo tài khoản có giải đã kết thúc trong 45 ngày gần nhất.",
  "remedy.IDENTITY_UNAVAILABLE.2": "Bấm “Kiểm tra lại”.",
  "remedy.OSA_TIMEOUT.1": "Đưa Safari lên trước và đóng mọi hộp thoại đang mở.",
  "remedy.OSA_TIMEOUT.2": "Bấm “Kiểm tra lại”.",
  "remedy.OSA_FAILED.1": "Thoát và mở lại Safari, rồi mở lại PokerCraft từ app NATURAL8/GGPoker.",
  "remedy.OSA_FAILED.2": "Bấm “Kiểm tra lại”.",
  "remedy.SAFARI_FOCUS.1":
    "Đóng các cửa sổ hoặc hộp thoại Safari thừa (ví dụ một cửa sổ tải xuống còn sót lại) và đừng dùng Safari trong lúc app tải xuống.",
  "remedy.SAFARI_FOCUS.2": "Bấm “Kiểm tra lại”; app sẽ thử lại đợt file đó.",
  "remedy.MANUAL_CHECK.1": "Chuyển sang Safari và làm mới PokerCraft bằng ⌘R (hoặc nút ↻ trên thanh địa chỉ).",
  "remedy.MANUAL_CHECK.2": "Trong My Tournaments, chọn một ngày và mở một giải bất kỳ để xem các hand.",
  "remedy.MANUAL_CHECK.3": "Bấm vào một hand. Khi hình lịch sử hand hiện ra là PokerCraft đang hoạt động.",
  "remedy.MANUAL_CHECK.4": "Quay lại đây và bấm “Kiểm tra lại” — app sẽ tiếp tục từ chỗ đã dừng.",

  "recheck_failed.AUTH_REQUIRED":
    "PokerCraft vẫn chưa được mở và đăng nhập trong {browser}. Hãy mở lại từ app NATURAL8/GGPoker rồi kiểm tra lại.",
  "recheck_failed.BROWSER_CLOSED": "Tab PokerCraft trong {browser} vẫn chưa mở.",
  "recheck_failed.DISK_FULL": "Dung lượng trống vẫn dưới 2 GB.",
  "recheck_failed.SAFARI_NOT_RUNNING": "Safari vẫn đang đóng.",
  "recheck_failed.NO_POKERCRAFT_TAB": "PokerCraft vẫn chưa mở trong {browser}.",
  "recheck_failed.SAFARI_JS_DISABLED": "“Cho phép JavaScript từ Apple Events” vẫn đang tắt.",
  "recheck_failed.AUTOMATION_DENIED": "App vẫn chưa được phép điều khiển Safari.",
  "recheck_failed.ACCESSIBILITY_DENIED": "App vẫn chưa được phép bấm phím.",
  "recheck_failed.POPUPS_BLOCKED": "Cửa sổ bật lên vẫn đang bị chặn.",
  "recheck_failed.DOWNLOAD_NOT_RECEIVED": "Vẫn chưa có file.",
  "recheck_failed.OSA_TIMEOUT": "Safari vẫn không phản hồi.",
  "recheck_failed.OSA_FAILED": "Vẫn chưa điều khiển được Safari.",
  "recheck_failed.IDENTITY_UNAVAILABLE": "Vẫn chưa xác nhận được tài khoản.",
  "recheck_failed.SAFARI_FOCUS": "Safari vẫn chưa chuyển tiêu điểm về tab PokerCraft.",

  "action.open_browser": "Tôi đã mở PokerCraft — kiểm tra",
  "action.recheck": "Kiểm tra lại",
  "action.retry": "Thử lại",
  "action.resume": "Tiếp tục",
  "action.permission_guide": "Xem hướng dẫn có hình",
  "action.show_data_folder": "Mở thư mục dữ liệu",
  "action.export_diagnostics": "Xuất dữ liệu chẩn đoán…",
  "action.open_privacy_automation": "Mở cài đặt Tự động hóa",
  "action.request_accessibility": "Cho phép bấm phím",
  "action.show_downloads": "Mở thư mục Tải về",
  "action.try_now": "Thử ngay",
  "action.reveal_extension": "Mở thư mục tiện ích",
  "action.copy_extensions_url": "Sao chép “chrome://extensions”",

  "pf.safari_running": "Safari đang mở",
  "pf.automation": "App được phép điều khiển Safari",
  "pf.pokercraft_tab": "PokerCraft đang mở trong {browser}",
  "pf.safari_js": "Safari cho phép JavaScript từ Apple Events",
  "pf.logged_in": "Đã đăng nhập PokerCraft",
  "pf.logged_in_as": "Đã đăng nhập với nick {nickname}",
  "pf.accessibility": "App được phép bấm phím giúp bạn (Trợ năng)",
  "pf.downloads": "File tải về đến được máy tính này",
  "pf.downloads_unknown": "Sẽ kiểm tra ở lần tải đầu tiên",
  "pf.chrome_extension": "Tiện ích Feltcompass Connector đang chạy trong Chrome",
  "pf.site_reachable": "Chrome tải được PokerCraft",

  "identity.step.start": "Đang bắt đầu kiểm tra tài khoản…",
  "identity.step.find_session": "Đang tìm giải đã kết thúc gần nhất của bạn ({days} ngày qua)…",
  "identity.step.open_session": "Đang mở {tournament}…",
  "identity.step.capture_hand": "Đang đọc hand {hand} để xác nhận nick và mạng poker của bạn…",
  "identity.step.refresh": "PokerCraft không phản hồi — đang làm mới trang (lần {attempt}/{max})…",

  "step.discover": "Tìm lượt chơi",
  "step.download": "Tải file ZIP",
  "step.validate": "Kiểm tra file",
  "step.verify_map": "Xác minh & ghép tên",
  "step.import": "Nhập hand",
  "step.audit": "Kiểm tra cuối",
  "step.analysis": "Dựng phân tích",

  "current.preflight": "Đang kiểm tra trình duyệt, phiên đăng nhập và dung lượng trống",
  "current.awaiting_login": "Đang chờ trang PokerCraft trong {browser}",
  "current.ready": "Sẵn sàng",
  "current.discovering": "Đang tìm các lượt đã hoàn tất…",
  "current.downloading": "Đang tải file ZIP gốc ({done}/{total})",
  "current.validating": "Đang kiểm tra file (CRC, nội dung, chủ sở hữu)",
  "current.verifying_mapping": "Đang xác minh nguồn và ghép tên",
  "current.importing": "Đang nhập hand vào kho dữ liệu của tài khoản này",
  "current.prove": "Đang mở một hand của chính bạn để chứng minh file này là của bạn — {tournament}",
  "current.capture": "Đang mở các hand để lấy tên đối thủ — {tournament}",
  "current.results": "Đang lưu kết quả cuối cùng và tiền thưởng — {tournament}",
  "current.results_day": "Đang cập nhật lợi nhuận & tiền thưởng cho {tournament}",
  "current.results_retry": "Ngày {date}: PokerCraft không phản hồi — thử lại sau {seconds} giây",
  "current.auditing": "Kiểm tra cuối: đối chiếu ID và số lượng hand",
  "current.building_analysis": "Đang cập nhật phân tích và đối chiếu với kho dữ liệu",
  "current.retry_wait": "Lỗi kết nối — thử lại sau {seconds} giây (lần {attempt}/{max})",
  "current.pausing": "Đang ghi nốt dữ liệu hiện tại rồi tạm dừng…",
  "current.stopping": "Đang dừng. Dữ liệu đã lưu được giữ lại.",

  "run.mode.new": "hand mới",
  "run.mode.range": "khoảng ngày",
  "run.mode.zip": "nhập file ZIP",

  "issue.single.t": "{n} hand vẫn còn đối thủ chưa rõ tên",
  "issue.single.d":
    "Những tên này chỉ xuất hiện trong một hand nên không thể xác nhận thêm. Các hand đó vẫn được tính vào chỉ số của bạn; đối thủ sẽ hiện là “Không rõ”.",
  "issue.single.a": "Xem {n} hand",
  "issue.conflict.t": "{n} tên bị xung đột",
  "issue.conflict.d":
    "Hai nguồn cho hai tên khác nhau của cùng một người chơi. App giữ cả hai bằng chứng và không dùng chúng cho chỉ số đối thủ.",
  "issue.conflict.a": "Xem bằng chứng",
  "issue.mapping_incomplete.t": "{n} tên đối thủ chưa được tra",
  "issue.mapping_incomplete.d":
    "Việc tra tên đã dừng trước khi tới các tên này. Chạy lại “Hand mới” để làm tiếp; không mất dữ liệu nào.",
  "issue.results_incomplete.t": "Còn thiếu bảng tiền thưởng của {n} giải",
  "issue.results_incomplete.d":
    "PokerCraft không phản hồi với một số giải kể cả sau khi làm mới trang. Hãy chạy cập nhật lại sau: nó sẽ tiếp tục từ chỗ đã dừng.",
  "issue.results_incomplete.a": "Thư viện dữ liệu",
  "issue.awaiting_proof.t": "{n} hand đang chờ chứng minh nguồn",
  "issue.awaiting_proof.d":
    "Các hand này đã được lưu, nhưng chỉ vào dữ liệu của bạn sau khi mỗi file được chứng minh là của bạn bằng chính một hand trong file đó.",
  "issue.names_pending.t": "{n} hand đã nhập nhưng chưa có tên đối thủ",
  "issue.names_pending.d":
    "File ZIP chỉ có các ghế ẩn danh. Hãy đăng nhập và chạy “Hand mới” để ghép tên; chỉ số của riêng bạn đã có sẵn.",
  "issue.running.t": "Có một lượt vẫn đang diễn ra",
  "issue.running.d": "{tournament} · {hands} hand. Hãy thu thập lại sau khi lượt này kết thúc.",
  "issue.running.a": "Thu thập lượt này",

  "zst.ready": "Hợp lệ · sẵn sàng nhập",
  "zst.existing": "Đã có trong dữ liệu · sẽ bỏ qua",
  "zst.corrupt": "File hỏng (sai CRC) · không nhập",
  "zst.unassigned":
    "Chưa biết file này thuộc tài khoản nào. Hãy đăng nhập tài khoản đó một lần để app xác nhận.",
  "zst.unreadable": "Không phải file lịch sử hand của PokerCraft",

  "entry.new": "Mới",
  "entry.existing": "Đã lưu · sẽ kiểm tra lại",
  "entry.existing_skip": "Đã lưu · bỏ qua",
  "entry.running": "Đang diễn ra · bỏ qua",

  "setup.connect.closed.t": "Chưa kết nối PokerCraft",
  "setup.connect.closed.d":
    "Mở PokerCraft từ app NATURAL8/GGPoker, trong {browser}; app tự nhận ra nick của bạn. Nhập file ZIP thì không cần bước này.",
  "setup.connect.waiting_login.t": "Đang chờ trang PokerCraft",
  "setup.connect.waiting_login.d":
    "Mở PokerCraft từ app NATURAL8/GGPoker trong {browser}; trang này sẽ tự cập nhật.",
  "setup.connect.login_expired.t": "Phiên đăng nhập PokerCraft của bạn đã hết hạn",
  "setup.connect.login_expired.d":
    "Mở lại PokerCraft từ app NATURAL8/GGPoker trong {browser} để tiếp tục thu thập.",
  "conn.identifying": "Đã đăng nhập với nick {nick} — đang xác nhận mạng poker từ một hand của bạn…",
  "conn.identity_failed": "Đã đăng nhập với nick {nick}, nhưng chưa xác nhận được tài khoản.",
  "conn.connected": "Đã kết nối: {nick} · {brand} — nhận từ phiên đăng nhập, không cần gõ nick",

  "activity.title": "Hoạt động",
  "activity.empty": "Chưa có gì.",
  "activity.files": "Xem các file đã tải",
  "activity.job_started": "Bắt đầu: {from} → {to}",
  "activity.discovered": "Tìm thấy {entries} lượt, bỏ qua {running} lượt đang diễn ra",
  "activity.downloaded": "Đã tải {archives} file ZIP · {hands} hand ({duplicates} hand đã lưu trước đó)",
  "activity.validated": "Kiểm tra CRC {ok}/{total} file ZIP: đạt",
  "activity.retry_recovered": "Mất kết nối {seconds} giây, đã thử lại ({attempt}/{max}) và làm tiếp",
  "activity.analysis_partial": "{hands} hand đầu tiên đã có trong phân tích",
  "activity.names_saved": "Đã lưu tên {players} đối thủ từ hand {hand}",
  "activity.session_mapped": "Đã kiểm tra tên cho {tournament}",
  "activity.entry_imported": "Đã nhập {tournament} · {hands} hand",
  "activity.zip_imported": "Đã nhập {files} file ZIP · {hands} hand",
  "activity.results_day": "Ngày {date}: đã lưu {sessions} giải, {payouts} bảng tiền thưởng",
  "activity.results_retry": "Ngày {date}: PokerCraft không phản hồi — thử lại sau {seconds} giây",
  "activity.results_skip": "Ngày {date}: vẫn không phản hồi, để lại cho lần cập nhật sau",
  "activity.analysis_verified": "Đã cập nhật phân tích: +{hands} hand, đã xác minh",
  "activity.analysis_rebuild": "Đang dựng lại phân tích từ đầu…",
  "activity.analysis_failed":
    "Không dựng được phân tích; bản trước vẫn được giữ. Xem log trong Trợ giúp & chẩn đoán.",
  "activity.job_finished": "Hoàn tất: {hands} hand mới",
  "activity.job_finished_issues": "Hoàn tất, còn {issues} mục chưa xử lý · {hands} hand mới",
  "activity.job_cancelled": "Đã dừng. {imported} hand đã nhập vẫn được giữ.",
  "activity.paused": "Đã tạm dừng — đã lưu tiến độ",
  "activity.resumed": "Đã tiếp tục",
  "activity.resumed_after_fix": "Kiểm tra đạt — tiếp tục từ chỗ đã dừng",
  "activity.recheck_started": "Đang kiểm tra lại…",
  "activity.browser_opened": "Đang chờ PokerCraft trong {browser}",
  "activity.account_detected": "Đã đăng nhập với nick {nickname} · {brand}",
  "activity.account_registered": "Đã thêm tài khoản mới {nickname} · {brand} với kho dữ liệu riêng",
  "activity.account_changed": "Đã chuyển sang {nickname} · {brand}",
  "activity.checkpointed": "Đã lưu tiến độ của {nickname}",

  "error.job_running": "Đã có một đợt thu thập đang chạy.",
  "error.no_running_job": "Không có gì đang chạy.",
  "error.not_resumable": "Không thể tiếp tục đợt thu thập này nữa.",
  "error.login_as_owner": "Hãy đăng nhập bằng nick {nickname} để tiếp tục đợt thu thập này.",
  "error.login_first": "Hãy mở PokerCraft trong {browser} trước (từ app NATURAL8/GGPoker).",
  "error.nothing_to_recheck": "Hiện không có gì để kiểm tra.",
  "error.bad_dates": "Hãy chọn khoảng ngày hợp lệ (tối đa 120 ngày, trong phạm vi lịch sử hiện có).",
  "error.bad_request": "Yêu cầu bị từ chối ({detail}).",
  "error.bad_setting": "Giá trị cài đặt này không được phép.",
  "error.browser_busy": "Chỉ có thể đổi trình duyệt khi không có đợt thu thập nào đang chạy.",
  "error.app_outdated":
    "Phiên bản này ({current}) cũ hơn bản {newest} đã từng dùng trên máy này. Hãy cập nhật app trước.",
  "error.unknown_method": "Bộ thu thập không hỗ trợ “{method}”.",
  "error.protocol_version": "Phiên bản app và bộ thu thập không khớp nhau.",
  "error.timeout": "Bộ thu thập không trả lời kịp.",
  "error.worker_exited": "Bộ thu thập đã dừng.",
  "error.bridge": "Không liên lạc được với bộ thu thập.",
  "error.internal": "Lỗi ngoài dự kiến ({kind}). Dữ liệu đã lưu vẫn an toàn.",
  "error.no_ready_files": "Không có file nào sẵn sàng để nhập.",
  "error.zip_real_pending": "Việc nhập file ZIP của riêng bạn bằng bộ thu thập thật sẽ có ở phiên bản sau.",
};
