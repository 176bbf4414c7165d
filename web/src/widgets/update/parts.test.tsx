import { cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { waitUntil } from "../../bindings/testing";
import { useUpdateInstall } from "./parts";
import type { UpdateOffer } from "./updater";

vi.mock("../../worker/transport", async (importOriginal) => {
  const original = await importOriginal<typeof import("../../worker/transport")>();
  return { ...original, getTransport: () => ({ request: async () => null }) };
});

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
    const offer: UpdateOffer = { version: "2026.1029.1", notes: "", install };
    const dispatch = vi.fn();
    const { result } = renderHook(() => useUpdateInstall(dispatch));

    result.current(offer);
    result.current(offer);
    expect(install).toHaveBeenCalledTimes(1);

    fail();
    await waitUntil(() => expect(dispatch).toHaveBeenLastCalledWith({ type: "install_failed" }));
    result.current(offer);
    expect(install).toHaveBeenCalledTimes(2);
  });
});
