import type { TableLike } from "../../types";
import type { enOverview } from "../en/overview";

export const viOverview: TableLike<typeof enOverview> = {
  "ov.title": "Tổng quan",
  "ov.subtitle": "{scope} · {hands} · {from} → {to}",

  "ov.focus": "Trọng tâm hôm nay",
  "ov.leak.high": "quá cao",
  "ov.leak.low": "quá thấp",
  "ov.focus_line": "Bạn đang ở {v}; mục tiêu là {lo}–{hi}{u}.",
  "ov.focus_stack": "Ở stack hiệu dụng {band}.",
  "ov.focus_n": "(n = {n})",
  "ov.focus_review": "Xem lại {n} hand này",
  "ov.full_checkup": "Kiểm tra toàn diện →",
  "ov.focus_more": "Còn {n} leak khác trong bài kiểm tra",
  "ov.focus_none_title": "Hiện chưa có leak rõ ràng",
  "ov.focus_none":
    "Không chỉ số nào nằm ngoài mục tiêu với đủ số hand. Xem lại các pot thua lớn nhất là cách dùng thời gian tốt nhất.",
  "ov.focus_none_cta": "Thua lớn nhất",

  "ov.form": "Phong độ: 30 ngày gần nhất",
  "ov.form_sub": "Từ {from} · {hands}",
  "ov.form_dated": "Kết quả so với EV all-in",
  "ov.form_dated_sub": "Theo khoảng ngày của bộ lọc; phép so sánh 30 ngày cần toàn bộ lịch sử.",
  "ov.form_none": "Không có hand nào trong 30 ngày chơi gần nhất.",
  "ov.form_col.metric": "bb/100",
  "ov.form_col.recent": "30 ngày gần nhất",
  "ov.form_col.all": "Tất cả hand",
  "ov.form_col.trend": "Xu hướng",
  "ov.form_ev": "EV bb/100",
  "ov.form_won": "Thắng bb/100",
  "ov.form_trend.same": "trong dao động bình thường",
  "ov.form_trend.better": "tốt hơn",
  "ov.form_trend.worse": "kém hơn",
  "ov.form_noise": "Chênh lệch dưới ±{v} bb/100 là dao động bình thường với số hand này.",
  "ov.luck_even": "Thắng {net} bb so với EV all-in {ev} bb: kết quả khớp với các lần all-in.",
  "ov.luck_bad": "Thắng {net} bb so với EV all-in {ev} bb: thấp hơn EV {gap} bb là do xui, không phải do cách chơi.",
  "ov.luck_good": "Thắng {net} bb so với EV all-in {ev} bb: cao hơn EV {gap} bb là do may; đừng trông vào nó.",

  "ov.hands": "Hands",
  "ov.tournaments_n": "{n} giải",
  "ov.won_bb": "Thắng (bb)",
  "ov.ev_bb": "EV all-in (bb)",
  "ov.bb100": "bb/100",
  "ov.ev_bb100": "EV {v} bb/100",
  "ov.vpip": "VPIP",
  "ov.pfr": "PFR",
  "ov.three_bet": "3-bet",
  "ov.cbet": "C-bet flop",

  "ov.graph": "Kết quả",
  "ov.graph_sub": "Số bb thắng cộng dồn và EV all-in, theo từng hand",

  "ov.money": "Tiền",
  "ov.roi": "ROI {v}%",
  "ov.money_sub": "{entries} lượt có kết quả · phí vào {cost} · tiền thưởng {won}",
  "ov.money_coverage":
    "Mới biết kết quả của {entries}/{tournaments} giải; cập nhật kết quả & tiền thưởng để tính phần còn lại.",
  "ov.money_other": "Tiền tệ khác",
  "ov.money_none": "Chưa có kết quả giải nào. Cập nhật kết quả & tiền thưởng để xem lợi nhuận và ROI.",

  "ov.leaks": "Leak hàng đầu",
  "ov.leaks_sub": "Các chỉ số nằm ngoài mục tiêu, tốn kém nhất trước",
  "ov.leak_target": "mục tiêu {lo}–{hi}",
  "ov.see_hands": "Xem các hand",
  "ov.leaks_none": "Không chỉ số nào nằm ngoài mục tiêu.",

  "ov.by_position": "Theo vị trí",
  "ov.col.pos": "Vị trí",
  "ov.col.hands": "Hands",
  "ov.col.ev": "EV",
  "ov.open_pos": "Mở các hand chơi ở {pos}",
};
