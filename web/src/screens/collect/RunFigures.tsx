// The figures of the run view: a tile per counter of the job, and the list
// of its problems when the user opens it.

import { Stat, classNames } from "../../design";
import { useI18n } from "../../i18n";
import type { CollectJob } from "../../worker";
import { problemLines, runTiles, type Tile } from "./flow";

export function RunTiles({ job }: { job: CollectJob }) {
  const { t, num } = useI18n();
  return (
    <div className="collect-tiles">
      {runTiles(job).map((tile) => (
        <Stat
          key={tile.label}
          label={t(tile.label)}
          value={tileValue(tile, num)}
          hint={tile.hint === undefined ? undefined : t(tile.hint.key, tile.hint.args)}
        />
      ))}
    </div>
  );
}

function tileValue(tile: Tile, num: (x: number) => string): string {
  const shown = tile.values.map((value) => num(value));
  return shown.join(shown.length === 3 ? " · " : " / ");
}

export function RunProblems({ job }: { job: CollectJob }) {
  const { t, num } = useI18n();
  return (
    <div className="card collect-problems">
      <ul>
        {problemLines(job).map((line) => (
          <li key={line.key} className={classNames(line.muted && "muted")}>
            {line.muted ? `${t(line.key)}: ${num(line.n)}` : t(line.key, { n: line.n })}
          </li>
        ))}
      </ul>
    </div>
  );
}
