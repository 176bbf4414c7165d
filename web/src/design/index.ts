// The design system's script side. The style sheet is ./styles.css.
export { Banner, bannerRole, type BannerProps } from "./Banner";
export { BrandMark, BrandName, brandMarkGeometry, type BrandMarkProps } from "./Brand";
export { KeyValue, type KeyValueProps } from "./KeyValue";
export { LabelledSelect, type LabelledSelectProps, type SelectOption } from "./LabelledSelect";
export { PageHeader, type Crumb, type PageHeaderProps } from "./PageHeader";
export { Stat, type StatProps } from "./Stat";
export {
  StepTimeline,
  timelineSteps,
  type JobTimeline,
  type StepStatus,
  type StepTimelineProps,
  type TimelineStep,
} from "./StepTimeline";
export {
  DARK_SCHEME_QUERY,
  applyTheme,
  resolveTheme,
  systemPrefersDark,
  themeAttribute,
  useSystemPrefersDark,
  useTheme,
  type Theme,
  type ThemeSetting,
} from "./theme";
export { TONES, classNames, isTone, toneClass, type AnyTone, type Tone } from "./tone";
