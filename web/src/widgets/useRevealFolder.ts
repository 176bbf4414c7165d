// Shows a folder in the file manager; a failure of the shell goes to the
// error toast, saying the folder could not be opened, instead of passing
// in silence.

import { useCallback } from "react";
import { revealDownloads, revealPath } from "../shell/native";
import { failureText, useWorker, type WorkerErrorRecord } from "../worker";

/** The toast's record of a folder the file manager could not show. */
export function revealFailedRecord(failure: unknown): WorkerErrorRecord {
  return {
    error_code: "REVEAL_FAILED",
    message_key: "error.reveal_failed",
    message_args: { detail: failureText(failure) },
  };
}

function useReveal<A extends unknown[]>(reveal: (...args: A) => Promise<unknown>): (...args: A) => void {
  const { reportError } = useWorker();
  return useCallback(
    (...args: A) => {
      reveal(...args).catch((failure: unknown) => reportError(revealFailedRecord(failure)));
    },
    [reveal, reportError],
  );
}

/** Shows `path`. */
export function useRevealFolder(): (path: string) => void {
  return useReveal(revealPath);
}

/** Shows the Downloads folder. */
export function useRevealDownloads(): () => void {
  return useReveal(revealDownloads);
}
