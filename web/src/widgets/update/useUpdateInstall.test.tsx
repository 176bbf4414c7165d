import { cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { waitUntil } from "../../bindings/testing";
import { transportHook } from "../../worker/testing/transport";
import { useUpdateInstall } from "./useUpdateInstall";
import type { UpdateOffer } from "./updater";

// A worker that answers every request with null.
const transport = transportHook();
beforeEach(() =>
  transport.use({
    request: async <T,>() => null as T,
    subscribe: () => () => {},
    restart: async () => {},
    alive: async () => true,
  }),
);

afterEach(cleanup);

describe("useUpdateInstall", () => {
  it("starts one installation at a time, and again after a failure", async () => {
    let fail = () => {};
    const install = vi.fn(
      () =>
        new Promise<void>((_resolve, reject) => {
          fail = () => reject(new Error("download failed"));
        }),
    );
    const offer: UpdateOffer = { version: "2026.1029.1", notes: "", install, cancel: async () => false };
    const dispatch = vi.fn();
    const { result } = renderHook(() => useUpdateInstall(dispatch));

    result.current.start(offer);
    result.current.start(offer);
    expect(install).toHaveBeenCalledTimes(1);

    fail();
    await waitUntil(() => expect(dispatch).toHaveBeenLastCalledWith({ type: "install_failed" }));
    result.current.start(offer);
    expect(install).toHaveBeenCalledTimes(2);
  });

  // The shell's answer to the cancellation and the installation's end reach
  // the page in either order; a stopped download never shows as a failure,
  // and a cancellation that came too late leaves a real failure to show.
  it.each([
    ["stopped, the answer first", true, "answer first", "cancelled"],
    ["stopped, the failure first", true, "failure first", "cancelled"],
    ["too late, then a failure", false, "answer first", "install_failed"],
  ] as const)("cancelling a download: %s → %s", async (_name, stopped, order, last) => {
    let fail = () => {};
    let answer = (_stopped: boolean) => {};
    const offer: UpdateOffer = {
      version: "2026.1029.1",
      notes: "",
      install: () =>
        new Promise<void>((_resolve, reject) => {
          fail = () => reject(new Error("the download was cancelled"));
        }),
      cancel: () => new Promise<boolean>((resolve) => (answer = resolve)),
    };
    const dispatch = vi.fn();
    const { result } = renderHook(() => useUpdateInstall(dispatch));
    result.current.start(offer);
    result.current.cancel();
    if (order === "answer first") {
      answer(stopped);
      await Promise.resolve();
      fail();
    } else {
      fail();
      await Promise.resolve();
      answer(stopped);
    }
    await waitUntil(() => expect(dispatch).toHaveBeenLastCalledWith({ type: last }));
    const kinds = dispatch.mock.calls.map(([action]) => (action as { type: string }).type);
    expect(kinds.includes("install_failed")).toBe(last === "install_failed");
  });
});
