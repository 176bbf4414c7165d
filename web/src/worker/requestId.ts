// Request ids: "r", the time in milliseconds in base 36, then a counter in
// base 36 that starts at 0 and rises by one per id. Unique for the page's life.

export type RequestIdMaker = () => string;

/** A fresh id sequence; `now` gives the time in milliseconds. */
export function createRequestIdMaker(now: () => number = () => Date.now()): RequestIdMaker {
  let counter = 0;
  return () => {
    const id = "r" + now().toString(36) + counter.toString(36);
    counter += 1;
    return id;
  };
}

/** The page's own id sequence. */
export const nextRequestId: RequestIdMaker = createRequestIdMaker();
