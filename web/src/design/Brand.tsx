// The product's mark and name.

// A spade split down the middle, each half one closed outline: from the top
// point down the shoulder to the round lobe, up into the stem, out along
// the flared foot and back up the straight middle edge.
const LEFT_HALF =
  "M195.5 63C188 94 161 121 131 146C101 171 81 195 81 226C81 258 105 280 136 280C158 280 177 270 189 253C188 291 169 320 131 339L195.5 339Z";
const RIGHT_HALF =
  "M202.5 63C210 94 237 121 267 146C297 171 317 195 317 226C317 258 293 280 262 280C240 280 221 270 209 253C210 291 229 320 267 339L202.5 339Z";

export interface BrandMarkProps {
  /** Edge of the square in pixels. */
  size?: number;
}

/** Measures of the mark at a size: corner radius and drawing box. */
export function brandMarkGeometry(size: number): { radius: number; width: number; height: number } {
  return {
    radius: Math.round(size * 0.25),
    width: Math.round(size * 0.58),
    height: Math.round(size * 0.68),
  };
}

/** The brand mark: the split spade on a dark square. Decorative. */
export function BrandMark({ size = 28 }: BrandMarkProps) {
  const { radius, width, height } = brandMarkGeometry(size);
  return (
    <span className="brand-mark" aria-hidden="true" style={{ width: size, height: size, borderRadius: radius }}>
      <svg viewBox="79 59 240 285" width={width} height={height} focusable="false">
        <path d={LEFT_HALF} fill="var(--fc-ivory)" />
        <path d={RIGHT_HALF} fill="var(--fc-brass)" />
      </svg>
    </span>
  );
}

/** The product name in its two-part setting; never translated. */
export function BrandName() {
  return (
    <span className="brand-name" translate="no">
      Felt<em>compass</em>
    </span>
  );
}
