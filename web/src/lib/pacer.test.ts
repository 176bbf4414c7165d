import { describe, expect, it } from "vitest";
import { Pacer } from "./pacer";
import { manualTimer } from "./testing/manualTimer";

describe("Pacer", () => {
  it("shows at once after a quiet interval, else the latest value at the interval's end", () => {
    const timer = manualTimer();
    const shown: string[] = [];
    const pacer = new Pacer<string>((value) => shown.push(value), 100, timer);

    pacer.push("a");
    pacer.push("b");
    pacer.push("c");
    expect(shown).toEqual(["a"]);
    timer.advance(99);
    expect(shown).toEqual(["a"]);
    timer.advance(1);
    expect(shown).toEqual(["a", "c"]);
    // A push within the interval after "c" waits for its end, counted from when "c" was shown.
    timer.advance(40);
    pacer.push("d");
    timer.advance(59);
    expect(shown).toEqual(["a", "c"]);
    timer.advance(1);
    expect(shown).toEqual(["a", "c", "d"]);
    // Quiet since: the next value goes out at once, and no call is left waiting.
    timer.advance(500);
    pacer.push("e");
    expect(shown).toEqual(["a", "c", "d", "e"]);
    expect(timer.pending).toBe(0);
  });

  it("drops the waiting value on cancel; the next push after the interval shows at once", () => {
    const timer = manualTimer();
    const shown: number[] = [];
    const pacer = new Pacer<number>((value) => shown.push(value), 100, timer);
    pacer.push(1);
    pacer.push(2);
    pacer.cancel();
    expect(timer.pending).toBe(0);
    timer.advance(100);
    expect(shown).toEqual([1]);
    pacer.push(3);
    expect(shown).toEqual([1, 3]);
  });
});
