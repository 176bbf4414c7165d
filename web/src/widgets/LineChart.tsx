// A line chart drawn in SVG: a 1000-unit wide box stretched to the element,
// grid lines at a round step with their values, one line per series, the
// first and last x labels, and a legend under it.

import { useNumberFormat } from "./format";

export interface ChartSeries {
  key: string;
  label: string;
  /** Style class of the line and its legend swatch. */
  cls: string;
  values: ReadonlyArray<number | null | undefined>;
}

export const CHART_WIDTH = 1000;
export const PAD_LEFT = 56;
export const PAD_RIGHT = 12;
export const PAD_TOP = 12;

/** A round step near x: 1, 2, 2.5, 5 or 10 times a power of ten; 1 for x ≤ 0. */
export function niceStep(x: number): number {
  if (!(x > 0) || !Number.isFinite(x)) return 1;
  const p = 10 ** Math.floor(Math.log10(x));
  const f = x / p;
  const m = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
  return p * m;
}

export interface ChartGeometry {
  lo: number;
  hi: number;
  step: number;
  /** Grid lines from lo up to hi. */
  grid: Array<{ value: number; y: number }>;
  /** Points "x,y" with one decimal, per series. */
  lines: Array<{ key: string; cls: string; points: string }>;
  bottom: number;
}

function isValue(v: number | null | undefined): v is number {
  return typeof v === "number" && Number.isFinite(v);
}

/** The chart's scale, grid and lines; null when no series has a value. */
export function chartGeometry(
  series: readonly ChartSeries[],
  height: number,
  withXLabels: boolean,
): ChartGeometry | null {
  const values = series.flatMap((s) => s.values.filter(isValue));
  if (values.length === 0) return null;
  const bottom = withXLabels ? 24 : 8;
  const n = Math.max(1, ...series.map((s) => s.values.length));
  let lo = Math.min(0, ...values);
  let hi = Math.max(0, ...values);
  if (lo === hi) hi = lo + 1;
  const step = niceStep((hi - lo) / 4);
  const first = Math.floor(lo / step);
  const last = Math.ceil(hi / step);
  lo = first * step;
  hi = last * step;

  const x = (i: number) => PAD_LEFT + (n <= 1 ? 0 : (i / (n - 1)) * (CHART_WIDTH - PAD_LEFT - PAD_RIGHT));
  const y = (v: number) => PAD_TOP + (1 - (v - lo) / (hi - lo)) * (height - PAD_TOP - bottom);

  const grid: ChartGeometry["grid"] = [];
  for (let k = first; k <= last; k += 1) {
    const value = k * step;
    grid.push({ value, y: y(value) });
  }
  const lines = series.map((s) => ({
    key: s.key,
    cls: s.cls,
    points: s.values
      .map((v, i) => (isValue(v) ? `${x(i).toFixed(1)},${y(v).toFixed(1)}` : null))
      .filter((p): p is string => p !== null)
      .join(" "),
  }));
  return { lo, hi, step, grid, lines, bottom };
}

export interface LineChartProps {
  series: readonly ChartSeries[];
  height?: number;
  /** The labels of the first and the last point. */
  xLabels?: readonly [string, string];
}

export function LineChart({ series, height = 220, xLabels }: LineChartProps) {
  const { int } = useNumberFormat();
  const geometry = chartGeometry(series, height, xLabels !== undefined);
  if (geometry === null) return null;
  return (
    <div className="line-chart">
      <svg
        viewBox={`0 0 ${CHART_WIDTH} ${height}`}
        preserveAspectRatio="none"
        width="100%"
        height={height}
        role="img"
        aria-label={series.map((s) => s.label).join(" / ")}
      >
        {geometry.grid.map(({ value, y }) => (
          <g key={value}>
            <line
              className={Math.abs(value) < 1e-9 ? "zero" : "grid"}
              x1={PAD_LEFT}
              x2={CHART_WIDTH - PAD_RIGHT}
              y1={y}
              y2={y}
              vectorEffect="non-scaling-stroke"
            />
            <text className="axis" x={PAD_LEFT - 8} y={y + 4} textAnchor="end">
              {int(Math.abs(value) < 1e-9 ? 0 : value)}
            </text>
          </g>
        ))}
        {geometry.lines.map((line) => (
          <polyline
            key={line.key}
            className={`series ${line.cls}`}
            points={line.points}
            fill="none"
            vectorEffect="non-scaling-stroke"
          />
        ))}
        {xLabels !== undefined && (
          <>
            <text className="axis" x={PAD_LEFT} y={height - 6}>
              {xLabels[0]}
            </text>
            <text className="axis" x={CHART_WIDTH - PAD_RIGHT} y={height - 6} textAnchor="end">
              {xLabels[1]}
            </text>
          </>
        )}
      </svg>
      <div className="chart-legend">
        {series.map((s) => (
          <span key={s.key} className="legend-item">
            <span className={`swatch ${s.cls}`} aria-hidden="true" />
            {s.label}
          </span>
        ))}
      </div>
    </div>
  );
}
