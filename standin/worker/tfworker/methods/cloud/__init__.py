"""What the page's cloud engines send to the worker and read from it, one module per method
family: cloud.identity (identity.py), telemetry.record/take/ack (telemetry.py), backup.*
(backup.py) and notes.request* (notes_requests.py), over the records in records.py."""

from __future__ import annotations

from ...registry import Registry
from . import backup, identity, notes_requests, telemetry


def register(registry: Registry) -> None:
    registry.method("cloud.identity")(identity.identity)
    registry.method("telemetry.record")(telemetry.record)
    registry.method("telemetry.take")(telemetry.take)
    registry.method("telemetry.ack")(telemetry.ack)
    registry.method("backup.prepare")(backup.prepare)
    registry.method("backup.ack")(backup.backup_ack)
    registry.method("backup.status")(backup.backup_status)
    registry.method("backup.restore")(backup.restore)
    registry.method("backup.restore_discard")(backup.restore_discard)
    registry.method("backup.forget")(backup.forget)
    registry.method("notes.requests")(notes_requests.requests)
    registry.method("notes.request_prepare")(notes_requests.request_prepare)
    registry.method("notes.request_sent")(notes_requests.request_sent)
    registry.method("notes.request_discard")(notes_requests.request_discard)
    registry.method("notes.request_import")(notes_requests.request_import)
