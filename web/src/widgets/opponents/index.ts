// Opponent pieces shared by the opponents screens and the AI-notes screen.
import "./opponents.css";

export {
  EXPLOIT_TYPES,
  NOTE_LABELS,
  PLAYER_TYPES,
  STAT_MIN_SAMPLE,
  isPlayerType,
  noteGrowth,
  noteLabel,
  parseNoteLabel,
  percentText,
  thinStat,
  type ExploitType,
  type NoteLabel,
  type ParsedNoteLabel,
  type PlayerType,
  type StatValue,
} from "./opponents";
export { NoteLabelBadge } from "./NoteLabelBadge";
export { PlayerTypeChip, type PlayerTypeChipProps } from "./PlayerTypeChip";
