// "Update profit & payouts (90 days)": starts the results collection and,
// once the worker has taken it, goes to the collect screen where it shows.

import { useCallback } from "react";
import type { Go } from "../../navigation";
import { useWorker } from "../../worker";

export function useCollectResults(go: Go): () => void {
  const { call } = useWorker();
  return useCallback(() => {
    void call("collect.results", {}).then((answer) => {
      if (answer) go("collect");
    });
  }, [call, go]);
}
