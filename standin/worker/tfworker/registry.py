"""The table of methods the worker answers."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Callable

if TYPE_CHECKING:
    from .context import Context

Handler = Callable[["Context", dict], Any]


class Registry:
    def __init__(self) -> None:
        self._handlers: dict[str, Handler] = {}
        self._own_locking: set[str] = set()

    def method(self, name: str, own_locking: bool = False) -> Callable[[Handler], Handler]:
        """Decorator: register the function as the handler of `name`.

        A handler is called under the state lock, on the request loop, unless it takes the
        lock itself (`own_locking`): it then runs on a thread of its own and holds the lock only
        while it reads or changes the state, so that slow work (reading files, say) holds up
        neither other requests nor the reading of the input."""

        def register(handler: Handler) -> Handler:
            if name in self._handlers:
                raise ValueError(f"method {name} registered twice")
            self._handlers[name] = handler
            if own_locking:
                self._own_locking.add(name)
            return handler

        return register

    def get(self, name: str) -> Handler | None:
        return self._handlers.get(name)

    def takes_own_lock(self, name: str) -> bool:
        return name in self._own_locking

    def names(self) -> list[str]:
        return sorted(self._handlers)
