// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell, waitUntil, type FakeShell } from "../bindings/testing";
import {
  onFileDrop,
  openPrivacySettings,
  pickZipFiles,
  requestAccessibility,
  revealDownloads,
  revealPath,
} from "./native";
import { isInShell } from "./presence";

afterEach(() => {
  removeFakeShell();
});

const DRAG_EVENTS = ["shell://drag-drop", "shell://drag-enter", "shell://drag-leave", "shell://drag-over"];

function callsOf(shell: FakeShell, cmd: string): Record<string, unknown>[] {
  return shell.invoke.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);
}

/** The events the page listens to, in name order. */
function listenedTo(shell: FakeShell): string[] {
  return callsOf(shell, "event|listen")
    .map((args) => String(args.event))
    .sort();
}

function unlistened(shell: FakeShell): Record<string, unknown>[] {
  return callsOf(shell, "event|unlisten");
}

describe("outside the shell", () => {
  it("gives the harmless answers", async () => {
    expect(isInShell()).toBe(false);
    expect(await revealPath("/data")).toBe(false);
    expect(await pickZipFiles()).toBeNull();
    expect(await requestAccessibility()).toBe(false);
    await expect(openPrivacySettings("automation")).resolves.toBeUndefined();
    await expect(revealDownloads()).resolves.toBeUndefined();
    const stop = onFileDrop(() => {
      throw new Error("never called");
    });
    stop();
  });
});

describe("inside the shell", () => {
  it("knows it is there", () => {
    installFakeShell();
    expect(isInShell()).toBe(true);
  });

  it("reveals a path, but not an empty one", async () => {
    const shell = installFakeShell();
    expect(await revealPath("")).toBe(false);
    expect(shell.invoke).not.toHaveBeenCalled();
    expect(await revealPath("/data/logs")).toBe(true);
    expect(shell.invoke).toHaveBeenCalledWith("plugin:opener|reveal_item_in_dir", { paths: ["/data/logs"] });
  });

  it("rejects when the opener refuses", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:opener|reveal_item_in_dir"] = () => Promise.reject("cannot reveal /x");
    await expect(revealPath("/x")).rejects.toBe("cannot reveal /x");
  });

  it.each([
    { answer: null, expected: [] },
    { answer: "/a.zip", expected: ["/a.zip"] },
    { answer: ["/a.zip", "/b.ZIP"], expected: ["/a.zip", "/b.ZIP"] },
  ])("picks ZIP files: $answer", async ({ answer, expected }) => {
    const shell = installFakeShell();
    shell.answers["plugin:dialog|open"] = answer;
    expect(await pickZipFiles()).toEqual(expected);
    expect(shell.invoke).toHaveBeenCalledWith("plugin:dialog|open", {
      options: { multiple: true, directory: false, filters: [{ name: "ZIP", extensions: ["zip"] }] },
    });
  });

  it("asks for accessibility and opens privacy panes by command", async () => {
    const shell = installFakeShell();
    shell.answers["request_accessibility"] = true;
    expect(await requestAccessibility()).toBe(true);
    await openPrivacySettings("accessibility");
    expect(shell.invoke).toHaveBeenCalledWith("open_privacy_settings", { pane: "accessibility" });
  });

  it("reveals the Downloads folder", async () => {
    const shell = installFakeShell();
    shell.answers["path|resolve_directory"] = "/home/u/Downloads";
    await revealDownloads();
    expect(shell.invoke).toHaveBeenCalledWith("path|resolve_directory", { directory: "download" });
    expect(shell.invoke).toHaveBeenCalledWith("plugin:opener|reveal_item_in_dir", {
      paths: ["/home/u/Downloads"],
    });
  });

  it("passes only ZIP paths of a drop, in any letter case", async () => {
    const shell = installFakeShell();
    const seen: [string[], boolean][] = [];
    const stop = onFileDrop((paths, hovering) => seen.push([paths, hovering]));
    await waitUntil(() => expect(listenedTo(shell)).toEqual(DRAG_EVENTS));
    shell.emitEvent("shell://drag-enter", { paths: ["/a.zip"], position: { x: 0, y: 0 } });
    shell.emitEvent("shell://drag-over", { position: { x: 1, y: 1 } });
    shell.emitEvent("shell://drag-drop", {
      paths: ["/a.zip", "/b.ZIP", "/c.zip.txt", "/d.Zip", "/e.txt"],
      position: { x: 1, y: 1 },
    });
    shell.emitEvent("shell://drag-drop", { paths: ["/only.txt"], position: { x: 1, y: 1 } });
    shell.emitEvent("shell://drag-leave", { position: { x: 1, y: 1 } });
    stop();
    shell.emitEvent("shell://drag-enter", { paths: [], position: { x: 0, y: 0 } });
    expect(seen).toEqual([
      [[], true],
      [[], true],
      [["/a.zip", "/b.ZIP", "/d.Zip"], false],
      [[], false],
      [[], false],
    ]);
  });

  it("an unsubscribe before the subscription settles still unsubscribes", async () => {
    const shell = installFakeShell();
    const seen: unknown[] = [];
    const stop = onFileDrop((paths) => seen.push(paths));
    stop();
    // The four listeners are registered once the binding has loaded, then dropped at once.
    await waitUntil(() => expect(unlistened(shell)).toHaveLength(DRAG_EVENTS.length));
    shell.emitEvent("shell://drag-drop", { paths: ["/a.zip"], position: { x: 0, y: 0 } });
    expect(seen).toEqual([]);
  });
});
