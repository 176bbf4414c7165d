import type { TableLike } from "../../types";
import type { enCommon } from "../en/common";

export const viCommon: TableLike<typeof enCommon> = {
  "generic.unknown": "Thông báo chưa nhận diện ({key}) · mã {code}",
  "time.just_now": "vừa xong",
  "time.today": "Hôm nay {time}",
  "ago.s": "{count} giây trước",
  "ago.m": "{count} phút trước",
  "dur.s": "{s} giây",
  "dur.m": "{m} phút",
  "dur.hm": "{h} giờ {m} phút",
  "unit.gb": "{v} GB",
  "unit.mb": "{v} MB",
  "lang.en": "English",
  "lang.vi": "Tiếng Việt",
  "set.lang.system": "Theo hệ thống ({lang})",
  "tz.system": "Theo hệ thống ({tz})",
  later: "Có ở mốc sau",
  "app.name": "Feltcompass",
  "app.tagline": "Review & phân tích",
  "app.slogan": "Học từ chính mình. Soi lại để tiến bộ.",
  "app.disclaimer":
    "App đọc lịch sử hand của chính bạn trong tab PokerCraft mà bạn đang đăng nhập, khi bạn cho phép; nếu không cấp quyền, hãy tự tải các file ZIP rồi nhập vào. Feltcompass là công cụ độc lập, không liên kết với và không được GGPoker, NATURAL8 hay PokerCraft bảo trợ. Điều khoản của mạng poker bạn chơi có thể hạn chế công cụ bên thứ ba — bạn tự chịu trách nhiệm về tài khoản của mình.",
  "incident.generic": "Có việc cần bạn xử lý",
  "incident.generic.b": "Mã {code}. Dữ liệu đã lưu an toàn.",
};
