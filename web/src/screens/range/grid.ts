// The 13 × 13 starting-hand grid: hand classes by cell and the keyboard
// moves between cells.

export const RANKS = "AKQJT98765432";
export const GRID_SIZE = 13;
export const CELL_COUNT = GRID_SIZE * GRID_SIZE;

/** The hand class of cell (i, j): pairs on the diagonal, suited above it, offsuit below. */
export function handClass(i: number, j: number): string {
  if (i === j) return RANKS[i] + RANKS[i];
  return i < j ? `${RANKS[i]}${RANKS[j]}s` : `${RANKS[j]}${RANKS[i]}o`;
}

/** Every class in cell order (index = i × 13 + j). */
export const GRID_CLASSES: readonly string[] = Array.from({ length: CELL_COUNT }, (_, k) =>
  handClass(Math.floor(k / GRID_SIZE), k % GRID_SIZE),
);

/**
 * The cell a key moves to from `index`, or null for a key that does not
 * move: Right and Left stay within the row, Down and Up move by a row,
 * Home and End go to the row's ends; the result stays within the grid.
 */
export function gridMove(index: number, key: string): number | null {
  const row = Math.floor(index / GRID_SIZE);
  const col = index % GRID_SIZE;
  let next: number;
  switch (key) {
    case "ArrowRight":
      next = col < GRID_SIZE - 1 ? index + 1 : index;
      break;
    case "ArrowLeft":
      next = col > 0 ? index - 1 : index;
      break;
    case "ArrowDown":
      next = index + GRID_SIZE;
      break;
    case "ArrowUp":
      next = index - GRID_SIZE;
      break;
    case "Home":
      next = row * GRID_SIZE;
      break;
    case "End":
      next = row * GRID_SIZE + GRID_SIZE - 1;
      break;
    default:
      return null;
  }
  return Math.min(CELL_COUNT - 1, Math.max(0, next));
}
