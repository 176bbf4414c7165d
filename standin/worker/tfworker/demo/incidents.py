"""The incidents a collection can stop on, as plain data: what each one says (its message
arguments), which remedy steps go with it and which actions the needs-you view offers.

An `automatic` incident holds: the worker tries again by itself at `retry_at` (ten steps
later in the demo, see demo/collection/), and the user may try at once.
"""

from __future__ import annotations

from dataclasses import dataclass

INCIDENT_PREFIX = "incident."
REMEDY_PREFIX = "remedy."
RECHECK_FAILED_PREFIX = "recheck_failed."


@dataclass(frozen=True)
class Incident:
    code: str
    actions: tuple[str, ...]
    severity: str = "warn"  # "error" for a critical incident
    # Names of the message arguments, filled from the job (see `message_args`).
    args: tuple[str, ...] = ()
    # The worker tries again by itself; otherwise it waits for the user.
    automatic: bool = False
    # Whether a failed re-check has a text of its own (recheck_failed.<CODE>).
    recheck_text: bool = True


# "report_site_change" is an action no page of this version knows: it shows disabled.
INCIDENTS: dict[str, Incident] = {
    i.code: i
    for i in (
        Incident("AUTH_REQUIRED", ("open_browser", "recheck"), args=("imported", "archives")),
        Incident(
            "NETWORK_UNAVAILABLE",
            ("recheck", "export_diagnostics"),
            args=("retried",),
            recheck_text=False,
        ),
        Incident(
            "PERMISSION_MISSING",
            ("open_privacy_automation", "recheck"),
            "error",
            recheck_text=False,
        ),
        Incident("DISK_FULL", ("show_data_folder", "retry"), "error", args=("free_gb",)),
        Incident(
            "SITE_CHANGED",
            ("recheck", "export_diagnostics", "report_site_change"),
            "error",
            recheck_text=False,
        ),
        Incident("BROWSER_CLOSED", ("open_browser", "recheck")),
        Incident("EXTENSION_MISSING", ("recheck",), recheck_text=False),
        Incident("EXTENSION_OUTDATED", ("recheck",), recheck_text=False),
        Incident("SITE_LANGUAGE", ("retry",), recheck_text=False),
        Incident("SITE_UNREACHABLE", ("open_browser", "recheck"), recheck_text=False),
        Incident("SAFARI_NOT_RUNNING", ("open_browser", "recheck")),
        Incident("NO_POKERCRAFT_TAB", ("open_browser", "recheck")),
        Incident("SAFARI_JS_DISABLED", ("permission_guide", "recheck")),
        Incident("AUTOMATION_DENIED", ("open_privacy_automation", "recheck")),
        Incident("ACCESSIBILITY_DENIED", ("request_accessibility", "recheck")),
        Incident("POPUPS_BLOCKED", ("recheck",)),
        Incident("DOWNLOAD_NOT_RECEIVED", ("show_downloads", "recheck")),
        Incident("IDENTITY_UNAVAILABLE", ("open_browser", "recheck")),
        Incident("OSA_TIMEOUT", ("recheck",)),
        Incident("OSA_FAILED", ("recheck",)),
        Incident("SAFARI_FOCUS", ("recheck",)),
        Incident("TOURNAMENT_RUNNING", ("recheck",), recheck_text=False),
        Incident("HTTP_429", ("recheck",), automatic=True, recheck_text=False),
        Incident("HTTP_429_HOLD", ("recheck",), automatic=True, recheck_text=False),
        Incident("NO_PROGRESS", ("open_browser", "recheck"), recheck_text=False),
    )
}

# Retries of an unanswered request before the network incident.
RETRY_MAX = 3
# Free space the demo reports while the disk is full.
DISK_FREE_GB = 1.4


def message_args(incident: Incident, imported: int, archives: int) -> dict:
    """The incident's message arguments from the job as it stopped."""
    values = {
        "imported": imported,
        "archives": archives,
        "retried": RETRY_MAX,
        "free_gb": DISK_FREE_GB,
    }
    return {name: values[name] for name in incident.args}


def recheck_failed_key(incident: Incident) -> str | None:
    return RECHECK_FAILED_PREFIX + incident.code if incident.recheck_text else None
