// A modal question over a backdrop: confirm or cancel, optionally only after
// a word has been typed.

import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { classNames } from "../../design";

export interface ConfirmDialogProps {
  title: ReactNode;
  body: ReactNode;
  confirmLabel: string;
  cancelLabel: string;
  /** The word to type before the confirm button unlocks, and the field's label. */
  typeToConfirm?: { word: string; label: string };
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  title,
  body,
  confirmLabel,
  cancelLabel,
  typeToConfirm,
  danger = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const titleId = useId();
  const [typed, setTyped] = useState("");
  const fieldRef = useRef<HTMLInputElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  // Escape always reaches the latest onCancel.
  const cancelLatest = useRef(onCancel);
  useEffect(() => {
    cancelLatest.current = onCancel;
  });

  useEffect(() => {
    (fieldRef.current ?? cancelRef.current)?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        cancelLatest.current();
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  const enabled = typeToConfirm === undefined || typed.trim() === typeToConfirm.word;

  return (
    <div className="confirm-backdrop" onClick={onCancel}>
      <div
        className="confirm"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onClick={(event) => event.stopPropagation()}
      >
        <h2 className="confirm-title" id={titleId}>
          {title}
        </h2>
        <p>{body}</p>
        {typeToConfirm !== undefined && (
          <label className="confirm-word">
            <span>{typeToConfirm.label}</span>
            <input
              ref={fieldRef}
              className="input"
              value={typed}
              autoComplete="off"
              spellCheck={false}
              autoCapitalize="off"
              onChange={(event) => setTyped(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter" && enabled) {
                  event.preventDefault();
                  onConfirm();
                }
              }}
            />
          </label>
        )}
        <div className="actions">
          <button ref={cancelRef} type="button" className="btn" onClick={onCancel}>
            {cancelLabel}
          </button>
          <button
            type="button"
            className={classNames("btn", danger ? "danger" : "primary")}
            disabled={!enabled}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
