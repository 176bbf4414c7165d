// Shows a folder in the file manager; a failure of the shell goes to the
// error toast instead of passing in silence.

import { useCallback } from "react";
import { revealPath } from "../../shell/native";
import { bridgeError, useWorker } from "../../worker";

export function useRevealFolder(): (path: string) => void {
  const { reportError } = useWorker();
  return useCallback(
    (path: string) => {
      revealPath(path).catch((failure: unknown) => reportError(bridgeError(failure).error));
    },
    [reportError],
  );
}
