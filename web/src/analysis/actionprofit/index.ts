// Action Profit panels that ask the analysis themselves: the hand page's
// decisions and the opponent page's matrix.
export {
  ApHandPanel,
  nextActionSeq,
  stepBefore,
  type ApHandAnswer,
  type ApHandDecision,
  type ApPanelHand,
  type ApPanelReplay,
} from "./ApHandPanel";
export { ApPlayerCard } from "./ApPlayerCard";
