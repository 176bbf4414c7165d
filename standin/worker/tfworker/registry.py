"""The table of methods the worker answers."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Callable

if TYPE_CHECKING:
    from .context import Context

Handler = Callable[["Context", dict], Any]


class Registry:
    def __init__(self) -> None:
        self._handlers: dict[str, Handler] = {}

    def method(self, name: str) -> Callable[[Handler], Handler]:
        """Decorator: register the function as the handler of `name`."""

        def register(handler: Handler) -> Handler:
            if name in self._handlers:
                raise ValueError(f"method {name} registered twice")
            self._handlers[name] = handler
            return handler

        return register

    def get(self, name: str) -> Handler | None:
        return self._handlers.get(name)

    def names(self) -> list[str]:
        return sorted(self._handlers)
