// Cloud views shared by more than one screen: the confirmation dialog, the
// AI-note request flow and button, and the account and backup cards.
import "./cloud.css";

export { ConfirmDialog, type ConfirmDialogProps } from "./ConfirmDialog";
export { CloudServicesProvider, useCloudServices, type CloudServices } from "./services";
export {
  AI_IDLE,
  flowLine,
  prepareAndSend,
  signInAndSend,
  startAiRequest,
  type AiFlowState,
  type Opponent,
} from "./aiRequest";
export { AiNoteButton, useAiNotesRequest, type AiNotesRequest } from "./useAiNotesRequest";
export { DEFAULT_QUOTA_BYTES, backupCounts, quotaFigures, restoreBackup } from "./backup";
export { AccountCard } from "./AccountCard";
export { BackupCard, DELETE_WORD } from "./BackupCard";
