// The ICM spot pieces that the ICM screen and the hand page share.

export * from "./icmSpot";
export {
  EquityText,
  HandVsRange,
  IcmAdvice,
  IcmBar,
  IcmBarLegend,
  PlayersLeft,
  StageChip,
  VerdictPill,
  playersLeftText,
  type IcmBarProps,
} from "./IcmSpotParts";
export { IcmHandNote } from "./IcmHandNote";
