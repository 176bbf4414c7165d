// The replayer's position and play state for one hand, with its timing and
// its keys on the window.

import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer } from "react";
import type { HandRecord } from "./handRecord";
import {
  REPLAY_STEP_MS,
  clampStep,
  replayState,
  replaySteps,
  startStep,
  type ReplayStep,
  type TableState,
} from "./replay";
import { replayKeyCommand } from "./replayKeys";

export interface Replay {
  steps: ReplayStep[];
  /** The table at every step. */
  states: TableState[];
  k: number;
  go: (k: number) => void;
  playing: boolean;
  toggle: () => void;
}

interface Position {
  k: number;
  playing: boolean;
}

/** A change of the position: to the step a function of the current one gives, or play/pause. */
type Change = ((k: number) => number) | "toggle";

/** Replays a hand from just before the action `startSeq`, or from its end. */
export function useReplay(hand: HandRecord, startSeq?: number | null): Replay {
  const steps = useMemo(() => replaySteps(hand), [hand]);
  const states = useMemo(() => steps.map((_step, k) => replayState(hand, steps, k)), [hand, steps]);
  const last = Math.max(0, steps.length - 1);
  // The step and the play state change together, each change from the current
  // state: keys pressed in quick succession reach the window before the page
  // has drawn the step the first one led to, and each must start from there.
  const [{ k, playing }, move] = useReducer(
    (state: Position, change: Change): Position => {
      if (change === "toggle") {
        if (state.playing && state.k < last) return { k: state.k, playing: false };
        return { k: state.k >= last ? 0 : state.k, playing: true };
      }
      const next = clampStep(steps, change(state.k));
      return { k: next, playing: state.playing && next < last };
    },
    undefined,
    () => ({ k: startStep(steps, startSeq), playing: false }),
  );

  const go = useCallback((target: number) => move(() => target), []);
  const toggle = useCallback(() => move("toggle"), []);

  // One step on per tick; reaching the last step stops the play.
  useEffect(() => {
    if (!playing || k >= last) return;
    const timer = window.setTimeout(() => move((current) => current + 1), REPLAY_STEP_MS);
    return () => window.clearTimeout(timer);
  }, [playing, k, last]);

  // Listening from the first drawing of the replayer on, so that no key
  // pressed once it shows is lost.
  useLayoutEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const command = replayKeyCommand(event);
      if (command === null) return;
      event.preventDefault();
      if (command === "toggle") move("toggle");
      else if (command === "next") move((current) => current + 1);
      else if (command === "prev") move((current) => current - 1);
      else if (command === "first") move(() => 0);
      else move(() => last);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [last]);

  return { steps, states, k, go, playing: playing && k < last, toggle };
}
