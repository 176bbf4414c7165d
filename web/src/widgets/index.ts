// The shared analysis widgets: numbers, cards, positions, bars, charts,
// choices, clickable rows, the pager and the windows of long tables.

export {
  MINUS,
  MISSING,
  formatMoney,
  formatMoneyCents,
  localeTag,
  numberFormats,
  useNumberFormat,
  type MaybeNumber,
  type NumberFormat,
} from "./format";
export { SUIT_GLYPHS, parseCards, positionLabel, workerTimeText, type Card } from "./labels";
export { CardFaces, InlineCards, type CardFacesProps, type CardSize } from "./cards";
export { SignedNumber, signClass, type SignedNumberProps } from "./SignedNumber";
export { StatStrip, type StripItem } from "./StatStrip";
export {
  ActionBar,
  ActionLegend,
  CompareBar,
  DivergingBar,
  actionSegments,
  compareWidth,
  divergingWidth,
  type CompareBarProps,
} from "./bars";
export {
  CHART_WIDTH,
  LineChart,
  chartGeometry,
  niceStep,
  type ChartGeometry,
  type ChartSeries,
  type LineChartProps,
} from "./LineChart";
export { ChipRow, SegmentedChoice, type ChipRowProps, type ChoiceOption, type SegmentedChoiceProps } from "./choices";
export { RowLink, keyActivate, rowClick, type RowLinkProps } from "./rows";
export { DayField, type DayFieldProps } from "./DayField";
export { dayWithin, parseTypedDay } from "./dayField";
export { PAGER_DEFAULT_SIZE, Pager, pageWindow, type PageWindow, type PagerProps } from "./Pager";
export { rowWindow, type RowWindow } from "./rowWindow";
export { SpacerRow, useRowWindow, type RowWindowOptions } from "./useRowWindow";
export { ACTION_KEYS, actionMix, topLeak, type ActionCell, type LeakLike } from "./mixes";
export { LeadCard, type LeadCardProps } from "./LeadCard";
export { SortHeader, type SortColumn, type SortDirection, type SortHeaderProps, type TableSort } from "./SortHeader";
export { TitledCard, type TitledCardProps } from "./TitledCard";
export { SettingRow, SettingSwitch, type SettingRowProps, type SettingSwitchProps } from "./SettingRow";
export { TableHead, type HeadColumn, type TableHeadProps } from "./TableHead";
export { revealFailedRecord, useRevealDownloads, useRevealFolder } from "./useRevealFolder";
export { Toast } from "./Toast";
