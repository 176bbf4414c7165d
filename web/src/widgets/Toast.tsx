import { useI18n } from "../i18n";
import { useWorker } from "../worker";

/**
 * The one error message of the worker client's error slot; a click clears
 * it. The slot clears itself 6 s after each new record (WorkerProvider).
 */
export function Toast() {
  const { error, clearError } = useWorker();
  const { t } = useI18n();
  if (error === null) return null;
  return (
    <div className="toast" role="alert" onClick={clearError}>
      {t(error.message_key, { ...error.message_args, code: error.error_code })}
    </div>
  );
}
