// Shows a folder in the file manager; a failure of the shell goes to the
// error toast, saying the folder could not be opened, instead of passing
// in silence.

import { useCallback } from "react";
import { revealPath } from "../shell/native";
import { failureText, useWorker, type WorkerErrorRecord } from "../worker";

/** The toast's record of a folder the file manager could not show. */
export function revealFailedRecord(failure: unknown): WorkerErrorRecord {
  return {
    error_code: "REVEAL_FAILED",
    message_key: "error.reveal_failed",
    message_args: { detail: failureText(failure) },
  };
}

export function useRevealFolder(): (path: string) => void {
  const { reportError } = useWorker();
  return useCallback(
    (path: string) => {
      revealPath(path).catch((failure: unknown) => reportError(revealFailedRecord(failure)));
    },
    [reportError],
  );
}
