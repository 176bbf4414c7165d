"""Typed members of the JSON objects the worker is given: request parameters and the
options of the control file."""

from __future__ import annotations

from typing import Any, Mapping


def text_member(values: Mapping[str, Any], name: str) -> str | None:
    """The member when it is a text that is not empty, else None."""
    value = values.get(name)
    return value if isinstance(value, str) and value else None


def choice_member(values: Mapping[str, Any], name: str, choices: tuple) -> Any:
    """The member when it is one of `choices`, else None."""
    value = values.get(name)
    return value if isinstance(value, str) and value in choices else None
