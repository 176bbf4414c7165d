"""Cyclic garbage collections held off while the analysis is read and indexed in the background.

Building the decision index makes millions of small objects that live as long as the index. Each
full collection the build sets off walks every one of them while it holds the interpreter, so a
question asked meanwhile waited for it (a quarter of a second on a quiet machine, far more under
load). None of them is part of a cycle (they go when their index goes), so collections are held
off while background work builds, and what lives when it ends is then set aside from every
later collection (`gc.freeze`). Garbage with cycles made meanwhile (answers make little) is set
aside with it and never collected: a walk of everything to find it would be the very pause.
"""

from __future__ import annotations

import gc
import threading
from typing import Iterable

_LOCK = threading.Lock()
_holders = 0
_were_enabled = False


def hold() -> None:
    """Holds collections off until every `hold` has its `release` (they nest across threads)."""
    global _holders, _were_enabled
    with _LOCK:
        if _holders == 0:
            _were_enabled = gc.isenabled()
            gc.disable()
        _holders += 1


def release() -> None:
    """Ends one `hold`; after the last, what lives now is kept out of later collections and
    collections are on again (when they were before the first hold)."""
    global _holders
    with _LOCK:
        _holders -= 1
        if _holders == 0:
            gc.freeze()
            if _were_enabled:
                gc.enable()


def while_running(threads: Iterable[threading.Thread]) -> threading.Thread:
    """Holds collections off until these started threads have ended (watched by a thread of its
    own, which it returns)."""
    watched = list(threads)
    hold()

    def watch() -> None:
        try:
            for thread in watched:
                thread.join()
        finally:
            release()

    watcher = threading.Thread(target=watch, name="collections-held", daemon=True)
    watcher.start()
    return watcher
