// Places on the hand page that belong to other areas: the Action Profit
// panel of the hand and the ICM note of its spot, filled from the shared
// layers (an empty slot stays until its area provides its component).

import { ApHandPanel } from "../../analysis/actionprofit";
import { IcmHandNote, normalizeIcmSpot } from "../../widgets/icm";
import type { HandRecord } from "./handRecord";
import type { Replay } from "./useReplay";

export interface ApHandPanelSlotProps {
  hand: HandRecord;
  replay: Replay;
}

/** Where `ApHandPanel` goes, below the replayer and the action card. */
export function ApHandPanelSlot({ hand, replay }: ApHandPanelSlotProps) {
  return <ApHandPanel hand={hand} replay={replay} />;
}

export interface IcmHandNoteSlotProps {
  hand: HandRecord;
  /** The hand's `icm` member. */
  icm: Record<string, unknown>;
}

/** Where `IcmHandNote` goes for a hand that has an ICM spot, above the replayer. */
export function IcmHandNoteSlot({ hand, icm }: IcmHandNoteSlotProps) {
  const spot = normalizeIcmSpot({ ...icm, hand_id: hand.id });
  return spot === null ? null : <IcmHandNote spot={spot} />;
}
