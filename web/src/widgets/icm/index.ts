// The ICM spot pieces that the ICM screen and the hand page share.

export * from "./icmSpot";
export { HandVsRange } from "./HandVsRange";
export { IcmAdvice } from "./IcmAdvice";
export { EquityText, IcmBar, IcmBarLegend, type IcmBarProps } from "./IcmBar";
export { PlayersLeft, StageChip, VerdictPill, playersLeftText } from "./SpotLabels";
export { IcmHandNote } from "./IcmHandNote";
