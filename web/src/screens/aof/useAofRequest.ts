// Asks an All-in or Fold worker method straight through the transport (not
// the analysis cache), again whenever the params, the collection job or a
// retry change.

import { useEffect, useState } from "react";
import { WorkerError, getTransport, useWorker, type JsonObject } from "../../worker";
import { requestParams } from "./aof";

export interface AofRequest<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
  retry: () => void;
}

/** The code of a failure: a worker failure's error code, else the failure's message. */
export function aofFailureCode(failure: unknown): string {
  if (failure instanceof WorkerError) return failure.error.error_code;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

export function useAofRequest<T>(
  method: string,
  params: Readonly<Record<string, unknown>>,
  normalise: (data: unknown) => T,
): AofRequest<T> {
  const { state } = useWorker();
  const job = state.job;
  const jobKey = job === null ? "" : `${job.job_id}|${job.state}|${String(job.counters?.aof_hands ?? "")}`;
  const paramsText = JSON.stringify(requestParams(params));
  const [attempt, setAttempt] = useState(0);
  const key = `${method}|${paramsText}|${jobKey}|${attempt}`;
  const [settled, setSettled] = useState<{ key: string; data: T | null; error: string | null } | null>(null);
  const [last, setLast] = useState<T | null>(null);

  useEffect(() => {
    let live = true;
    getTransport()
      .request<unknown>(method, JSON.parse(paramsText) as JsonObject)
      .then(
        (answer) => {
          if (!live) return;
          const data = normalise(answer);
          setLast(data);
          setSettled({ key, data, error: null });
        },
        (failure: unknown) => {
          if (live) setSettled({ key, data: null, error: aofFailureCode(failure) });
        },
      );
    return () => {
      live = false;
    };
    // `normalise` is a plain function of the module; the key holds everything else.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  const current = settled !== null && settled.key === key;
  return {
    data: current && settled.error !== null ? null : last,
    error: current ? settled.error : null,
    loading: !current,
    retry: () => setAttempt((n) => n + 1),
  };
}
