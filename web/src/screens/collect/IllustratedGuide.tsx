// The numbered remedy steps of an incident; for the illustrated check of
// PokerCraft the first three steps are cards with pictures.

import { X, ZoomIn } from "lucide-react";
import { useCallback, useEffect, useId, useRef, useState, type CSSProperties } from "react";
import { useI18n } from "../../i18n";
import type { JsonObject } from "../../worker";
import { GUIDE_IMAGES, THUMB_HEIGHT, THUMB_WIDTH, type GuideImage } from "./guideImages";
import { MANUAL_CHECK_GROUP, guideSteps } from "./incident";
import "./collect.css";

export interface IllustratedGuideProps {
  code: string;
  remedyKey?: string | null;
  args: JsonObject;
}

function StepBadge({ n }: { n: number }) {
  return (
    <span className="guide-badge num" aria-hidden="true">
      {n}
    </span>
  );
}

interface PictureOverlayProps {
  image: GuideImage;
  onClose: () => void;
}

/** The full picture over the page; a click anywhere or Escape closes it. */
function PictureOverlay({ image, onClose }: PictureOverlayProps) {
  const { t } = useI18n();
  const closeButton = useRef<HTMLButtonElement>(null);
  const label = t(image.altKey);

  useEffect(() => {
    closeButton.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  return (
    <div className="guide-overlay" onClick={onClose}>
      <div className="guide-dialog" role="dialog" aria-modal="true" aria-label={label}>
        <img src={image.src} alt={label} className="guide-picture" />
        <button type="button" ref={closeButton} className="guide-close" aria-label={t("guide.close")} onClick={onClose}>
          <X size={18} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}

export function IllustratedGuide({ code, remedyKey, args }: IllustratedGuideProps) {
  const { t } = useI18n();
  const idBase = useId();
  const [opened, setOpened] = useState<number | null>(null);
  const openedFrom = useRef<HTMLButtonElement | null>(null);
  const close = useCallback(() => {
    setOpened(null);
    openedFrom.current?.focus();
  }, []);
  const { group, steps } = guideSteps(code, remedyKey);
  if (steps.length === 0) return null;

  const manual = group === MANUAL_CHECK_GROUP;
  const pictured = manual ? steps.filter((step) => Object.hasOwn(GUIDE_IMAGES, step.n)) : [];
  const listed = steps.filter((step) => !pictured.includes(step));
  const openedImage = opened === null ? null : GUIDE_IMAGES[opened];

  return (
    <div className="guide">
      {manual && <h3 className="guide-title">{t("guide.manual_title")}</h3>}
      {pictured.length > 0 && (
        <div className="guide-cards" style={{ "--guide-cols": pictured.length } as CSSProperties}>
          {pictured.map((step) => {
            const image = GUIDE_IMAGES[step.n];
            const captionId = `${idBase}-caption-${step.n}`;
            return (
              <figure key={step.n} className="guide-card">
                <button
                  type="button"
                  className="guide-thumb"
                  aria-label={t(image.altKey)}
                  aria-describedby={captionId}
                  onClick={(event) => {
                    openedFrom.current = event.currentTarget;
                    setOpened(step.n);
                  }}
                >
                  <img
                    src={image.thumb}
                    alt={t(image.altKey)}
                    width={THUMB_WIDTH}
                    height={THUMB_HEIGHT}
                    loading="lazy"
                  />
                  <span className="guide-zoom" aria-hidden="true">
                    <ZoomIn size={16} />
                  </span>
                </button>
                <figcaption id={captionId} className="guide-caption">
                  <StepBadge n={step.n} />
                  <span>{t(step.key, args)}</span>
                </figcaption>
              </figure>
            );
          })}
        </div>
      )}
      {listed.length > 0 && (
        <ol className="guide-lines">
          {listed.map((step) => (
            <li key={step.n} value={step.n}>
              <StepBadge n={step.n} />
              <span>{t(step.key, args)}</span>
            </li>
          ))}
        </ol>
      )}
      {openedImage !== null && <PictureOverlay image={openedImage} onClose={close} />}
    </div>
  );
}
