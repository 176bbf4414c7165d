// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { replayKeyCommand, type ReplayKeyEvent } from "./replayKeys";

afterEach(() => {
  document.body.innerHTML = "";
});

function element(html: string): Element {
  document.body.innerHTML = html;
  return document.body.querySelector("[data-target]") ?? document.body.firstElementChild!;
}

const press = (key: string, target: EventTarget | null = document.body, mods: Partial<ReplayKeyEvent> = {}) =>
  replayKeyCommand({ key, metaKey: false, ctrlKey: false, altKey: false, target, ...mods });

describe("replayer keys", () => {
  it.each([
    ["ArrowRight", "next"],
    ["ArrowLeft", "prev"],
    ["Home", "first"],
    ["End", "last"],
    [" ", "toggle"],
    ["Enter", null],
    ["a", null],
  ])("%j on the page → %s", (key, command) => {
    expect(press(key)).toBe(command);
  });

  it.each([
    ["a text field", "<input type='text' />"],
    ["a note", "<textarea></textarea>"],
    ["a select", "<select><option>a</option></select>"],
    ["an editable element", "<div contenteditable='true'><span data-target>x</span></div>"],
  ])("leaves the arrows to %s", (_label, html) => {
    const target = element(html);
    expect(press("ArrowRight", target)).toBeNull();
    expect(press(" ", target)).toBeNull();
  });

  it.each([["metaKey"], ["ctrlKey"], ["altKey"]])("leaves shortcuts with %s alone", (mod) => {
    expect(press("ArrowLeft", document.body, { [mod]: true })).toBeNull();
  });

  it("lets Space press a focused button or link, but still steps with the arrows there", () => {
    const button = element("<button>Play</button>");
    expect(press(" ", button)).toBeNull();
    expect(press("ArrowRight", button)).toBe("next");
    const link = element("<a href='#/hands'><b data-target>Hands</b></a>");
    expect(press(" ", link)).toBeNull();
  });
});
