// The replayer's position and play state for one hand, with its timing and
// its keys on the window.

import { useCallback, useEffect, useMemo, useState } from "react";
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

/** Replays a hand from just before the action `startSeq`, or from its end. */
export function useReplay(hand: HandRecord, startSeq?: number | null): Replay {
  const steps = useMemo(() => replaySteps(hand), [hand]);
  const states = useMemo(() => steps.map((_step, k) => replayState(hand, steps, k)), [hand, steps]);
  const last = Math.max(0, steps.length - 1);
  const [k, setK] = useState(() => startStep(steps, startSeq));
  const [playing, setPlaying] = useState(false);

  const go = useCallback(
    (target: number) => {
      const next = clampStep(steps, target);
      setK(next);
      if (next >= last) setPlaying(false);
    },
    [steps, last],
  );

  const toggle = useCallback(() => {
    if (playing && k < last) {
      setPlaying(false);
      return;
    }
    if (k >= last) setK(0);
    setPlaying(true);
  }, [playing, k, last]);

  // One step on per tick; reaching the last step stops the play.
  useEffect(() => {
    if (!playing || k >= last) return;
    const timer = window.setTimeout(() => {
      setK(k + 1);
      if (k + 1 >= last) setPlaying(false);
    }, REPLAY_STEP_MS);
    return () => window.clearTimeout(timer);
  }, [playing, k, last]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const command = replayKeyCommand(event);
      if (command === null) return;
      event.preventDefault();
      if (command === "toggle") toggle();
      else if (command === "next") go(k + 1);
      else if (command === "prev") go(k - 1);
      else if (command === "first") go(0);
      else go(last);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [toggle, go, k, last]);

  return { steps, states, k, go, playing: playing && k < last, toggle };
}
