import { CircleCheck, CircleDashed, LoaderCircle } from "lucide-react";
import { useI18n } from "../i18n";
import { STAGE_ORDER } from "../lib/stages";
import { classNames } from "./tone";

/** A step of the timeline: a stage of STAGE_ORDER, or "aof" (the All-in or Fold download). */
export type TimelineStep = string;

export type StepStatus = "done" | "active" | "pending";

/** A job's timeline: one status per stage (a missing one counts as pending). */
export type JobTimeline = Readonly<Partial<Record<string, string>>>;

export interface StepTimelineProps {
  timeline: JobTimeline | null | undefined;
  /** Status of the All-in or Fold step, shown after "validate" when given. */
  aof?: StepStatus | null;
}

function statusOf(value: unknown): StepStatus {
  return value === "done" || value === "active" ? value : "pending";
}

/** The steps shown for a timeline, in order, each with its status. */
export function timelineSteps(
  timeline: JobTimeline | null | undefined,
  aof?: StepStatus | null,
): Array<{ step: TimelineStep; status: StepStatus }> {
  const steps: Array<{ step: TimelineStep; status: StepStatus }> = [];
  for (const stage of STAGE_ORDER) {
    steps.push({ step: stage, status: statusOf(timeline?.[stage]) });
    if (stage === "validate" && aof !== undefined && aof !== null) {
      steps.push({ step: "aof", status: statusOf(aof) });
    }
  }
  return steps;
}

function StepIcon({ status }: { status: StepStatus }) {
  switch (status) {
    case "done":
      return <CircleCheck className="step-icon" size={15} aria-hidden="true" />;
    case "active":
      return <LoaderCircle className="step-icon spin" size={15} aria-hidden="true" />;
    case "pending":
      return <CircleDashed className="step-icon" size={15} aria-hidden="true" />;
  }
}

/** The stage timeline of a collection job, labelled `activity.title`, each step `step.<stage>`. */
export function StepTimeline({ timeline, aof }: StepTimelineProps) {
  const { t } = useI18n();
  const steps = timelineSteps(timeline, aof);
  return (
    <ol className="card flush timeline" aria-label={t("activity.title")}>
      {steps.map(({ step, status }, index) => (
        <li
          key={step}
          className={classNames("step", status)}
          data-step={step}
          aria-current={status === "active" ? "step" : undefined}
        >
          {index > 0 && <span className="step-line" aria-hidden="true" />}
          <StepIcon status={status} />
          <span className="step-label">{t(`step.${step}`)}</span>
        </li>
      ))}
    </ol>
  );
}
