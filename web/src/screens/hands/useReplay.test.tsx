import { act, cleanup, fireEvent, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { REPLAY_STEP_MS } from "./replay";
import { allInHand } from "./testing/hands";
import { useReplay } from "./useReplay";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const hand = allInHand();
const LAST = 11;

describe("useReplay", () => {
  it("starts at the last step, or just before the action of the start seq", () => {
    expect(renderHook(() => useReplay(hand)).result.current.k).toBe(LAST);
    expect(renderHook(() => useReplay(hand, 8)).result.current.k).toBe(2);
  });

  it("plays from the start when toggled at the end, one step per tick, and stops at the last step", () => {
    const { result } = renderHook(() => useReplay(hand));
    act(() => result.current.toggle());
    expect(result.current).toMatchObject({ k: 0, playing: true });
    act(() => vi.advanceTimersByTime(REPLAY_STEP_MS - 1));
    expect(result.current.k).toBe(0);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.k).toBe(1);
    for (let step = 2; step <= LAST; step += 1) {
      act(() => vi.advanceTimersByTime(REPLAY_STEP_MS));
      expect(result.current.k).toBe(step);
    }
    expect(result.current.playing).toBe(false);
  });

  it("pauses where it is when toggled while playing", () => {
    const { result } = renderHook(() => useReplay(hand, 7));
    act(() => result.current.toggle());
    act(() => vi.advanceTimersByTime(REPLAY_STEP_MS));
    act(() => result.current.toggle());
    const k = result.current.k;
    act(() => vi.advanceTimersByTime(REPLAY_STEP_MS * 3));
    expect(result.current).toMatchObject({ k, playing: false });
  });

  it("stops playing when sent to the last step, and plays again from the start", () => {
    const { result } = renderHook(() => useReplay(hand, 7));
    act(() => result.current.toggle());
    act(() => result.current.go(LAST));
    expect(result.current).toMatchObject({ k: LAST, playing: false });
    act(() => vi.advanceTimersByTime(REPLAY_STEP_MS * 2));
    expect(result.current.k).toBe(LAST);
    act(() => result.current.toggle());
    expect(result.current).toMatchObject({ k: 0, playing: true });
  });

  it("clamps go to the steps", () => {
    const { result } = renderHook(() => useReplay(hand));
    act(() => result.current.go(-3));
    expect(result.current.k).toBe(0);
    act(() => result.current.go(99));
    expect(result.current.k).toBe(LAST);
  });

  it("steps with the window's keys, but not while typing in a note", () => {
    let k = -1;
    function Probe() {
      const replay = useReplay(hand, 8);
      k = replay.k;
      return <textarea aria-label="note" />;
    }
    const { getByLabelText } = render(<Probe />);
    expect(k).toBe(2);
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(k).toBe(3);
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    expect(k).toBe(1);
    fireEvent.keyDown(window, { key: "End" });
    expect(k).toBe(LAST);
    fireEvent.keyDown(window, { key: "Home" });
    expect(k).toBe(0);
    fireEvent.keyDown(getByLabelText("note"), { key: "ArrowRight" });
    expect(k).toBe(0);
    fireEvent.keyDown(window, { key: " " });
    act(() => vi.advanceTimersByTime(REPLAY_STEP_MS));
    expect(k).toBe(1);
  });

  it("steps from where the last key left it when keys come before the page has redrawn", () => {
    const { result } = renderHook(() => useReplay(hand));
    const press = (key: string) => window.dispatchEvent(new KeyboardEvent("keydown", { key }));
    // One act: the keys reach the window before React renders again in between.
    act(() => {
      press("Home");
      press("ArrowRight");
      press("ArrowRight");
    });
    expect(result.current.k).toBe(2);
    act(() => {
      press("End");
      press("ArrowLeft");
    });
    expect(result.current.k).toBe(LAST - 1);
  });
});
