// Development gallery: every shared component and control in every tone,
// the light and the dark theme side by side. Texts here are samples.
import { useState } from "react";
import {
  ChevronsUpDown,
  CircleAlert,
  Check,
  Download,
  Flame,
  Hand,
  House,
  Info,
  LifeBuoy,
  List,
  LoaderCircle,
  Settings,
  Trophy,
  TriangleAlert,
} from "lucide-react";
import {
  Banner,
  BrandMark,
  BrandName,
  KeyValue,
  LabelledSelect,
  PageHeader,
  Stat,
  StepTimeline,
  TONES,
  type Theme,
} from "..";

const TONE_ICON = {
  good: <Check />,
  accent: <Info />,
  warn: <TriangleAlert />,
  crit: <CircleAlert />,
} as const;

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="gl-section">
      <div className="section-label">{title}</div>
      {children}
    </section>
  );
}

function FrameSample() {
  return (
    <div className="gl-frame">
      <nav className="sidebar" aria-label="Feltcompass">
        <div className="brand">
          <BrandMark />
          <div className="brand-text">
            <BrandName />
            <span className="tagline">Review &amp; analysis</span>
          </div>
        </div>
        <div className="account-switch">
          <button type="button">
            <span className="avatar">M</span>
            <span className="account-text">
              <span className="account-name">maverick_vn</span>
              <span className="account-meta">GGPoker · 48,210 hands</span>
            </span>
            <ChevronsUpDown size={14} aria-hidden="true" />
          </button>
        </div>
        <div className="nav-section">Analysis</div>
        <button type="button" className="nav-item" aria-current="page">
          <House aria-hidden="true" /> Overview
        </button>
        <button type="button" className="nav-item">
          <List aria-hidden="true" /> Hands
        </button>
        <button type="button" className="nav-item">
          <Trophy aria-hidden="true" /> Tournaments
        </button>
        <div className="nav-section">Data</div>
        <button type="button" className="nav-item">
          <Download aria-hidden="true" /> Collect
        </button>
        <div className="sidebar-spacer" />
        <button type="button" className="status-chip">
          <span className="dot accent pulse" />
          <span className="status-chip-text">
            <span className="status-chip-title">Collecting</span>
            <span className="status-chip-sub">Download ZIPs · 77%</span>
          </span>
        </button>
        <button type="button" className="nav-item">
          <LifeBuoy aria-hidden="true" /> Help &amp; diagnostics
        </button>
        <button type="button" className="nav-item">
          <Settings aria-hidden="true" /> Settings
        </button>
      </nav>
      <div className="main">
        <PageHeader
          crumbs={[{ label: "Hands", onClick: () => {} }, { label: "Hand 1842" }]}
          title="Hand 1842"
          subtitle="Sunday Million · level 14 · 9 players"
          actions={
            <>
              <button type="button" className="btn">
                Previous
              </button>
              <button type="button" className="btn primary">
                Next hand
              </button>
            </>
          }
        />
        <div className="account-switch" style={{ width: 240 }}>
          <div className="account-popover" role="menu" style={{ position: "static" }}>
            <button type="button" className="account-option" role="menuitemradio" aria-checked="true">
              <span className="avatar">2</span>
              <span className="account-text">
                <span className="account-name">All accounts</span>
                <span className="account-meta">2 accounts · 61,004 hands</span>
              </span>
              <Check size={15} aria-hidden="true" />
            </button>
            <div role="separator" />
            <button type="button" className="account-option" role="menuitemradio" aria-checked="false">
              <span className="avatar">M</span>
              <span className="account-text">
                <span className="account-name">
                  maverick_vn <span className="pill good small">logged in</span>
                </span>
                <span className="account-meta">GGPoker · 48,210 hands</span>
              </span>
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}

function Pane({ theme }: { theme: Theme | null }) {
  const [on, setOn] = useState(true);
  const [chip, setChip] = useState("btn");
  const [option, setOption] = useState("new");
  const [themeChoice, setThemeChoice] = useState("system");
  return (
    <div className="gl-pane" data-theme={theme ?? undefined}>
      <Section title={`Frame · ${theme ?? "system"}`}>
        <FrameSample />
      </Section>

      <Section title="Brand">
        <div className="gl-row">
          <BrandMark size={20} />
          <BrandMark />
          <BrandMark size={40} />
          <BrandMark size={64} />
          <BrandMark size={120} />
          <BrandName />
        </div>
      </Section>

      <Section title="Banners">
        {TONES.map((tone) => (
          <Banner
            key={tone}
            tone={tone}
            icon={TONE_ICON[tone]}
            action={
              <button type="button" className="btn">
                Action
              </button>
            }
          >
            A <b>{tone}</b> banner with <span className="link">a link</span>. Texts such as {"<b>not bold</b>"} stay
            literal.
          </Banner>
        ))}
        <Banner icon={<Info />}>A neutral banner, no tone, no action.</Banner>
        <Banner tone="warn" icon={<Hand />} className="safari-in-use">
          Downloading 1,204 hands in Safari — please leave the window alone. <span className="num">1:07</span>
        </Banner>
        <Banner tone="accent" icon={<LoaderCircle className="spin" />}>
          Updating the analysis with new hands (2:14). Pages may load slowly.
        </Banner>
      </Section>

      <Section title="Stats and key/values">
        <div className="gl-grid3">
          <Stat label="ZIP archives" value="18 / 24" hint="plan is provisional" />
          <Stat label="Hands downloaded" value="12,408" hint="31 duplicates" />
          <Stat label="Residual" value="3 · 0 · 1" />
        </div>
        <div className="gl-grid2">
          <div className="card">
            <div className="card-title">Will collect</div>
            <KeyValue label="New entries" value="142" />
            <KeyValue label="Estimated hands" value="≈ 9,800" />
            <KeyValue label="Already collected (skipped)" value="2,019" />
            <KeyValue label="Running" value="—" />
          </div>
          <StepTimeline
            timeline={{
              discover: "done",
              download: "done",
              validate: "done",
              verify_map: "active",
              import: "pending",
              audit: "pending",
              analysis: "pending",
            }}
            aof="done"
          />
        </div>
      </Section>

      <Section title="Buttons and links">
        <div className="gl-row">
          <button type="button" className="btn">
            Default
          </button>
          <button type="button" className="btn primary">
            <Download size={15} aria-hidden="true" /> Primary
          </button>
          <button type="button" className="btn danger">
            Danger
          </button>
          <button type="button" className="btn" disabled>
            Disabled
          </button>
          <button type="button" className="btn primary" disabled>
            Disabled
          </button>
          <button type="button" className="btn" aria-pressed="true">
            Pressed
          </button>
          <button type="button" className="link">
            A text link
          </button>
        </div>
        <button type="button" className="btn block">
          Block button
        </button>
      </Section>

      <Section title="Pills, dots, status texts">
        <div className="gl-row">
          {TONES.map((tone) => (
            <span key={tone} className={`pill ${tone}`}>
              {tone}
            </span>
          ))}
          <span className="pill">neutral</span>
          <span className="pill new">new</span>
          <span className="pill running">running</span>
          <span className="pill existing">existing</span>
          <span className="pill good small">small</span>
        </div>
        <div className="gl-row">
          {TONES.map((tone) => (
            <span key={tone} className={`dot ${tone}`} />
          ))}
          <span className="dot" />
          <span className="dot good pulse" />
          <span className="st-ok">st-ok</span>
          <span className="st-warn">st-warn</span>
          <span className="st-crit">st-crit</span>
          <span className="st-muted">st-muted</span>
          <span className="muted">muted</span>
          <span className="faint">faint</span>
          <span className="num">1,234.50</span>
        </div>
        <div style={{ fontFamily: "var(--tf-mono)", fontSize: "var(--text-sm)" }} className="faint">
          TypeError: cannot read properties of undefined (reading 'seats')
        </div>
        <div style={{ fontFamily: "var(--tf-serif)", fontStyle: "italic", fontSize: 26 }}>
          Read the table, not the noise — Tiếng Việt
        </div>
      </Section>

      <Section title="Progress">
        <div className="bar" role="progressbar" aria-valuenow={62}>
          <span style={{ transform: "scaleX(0.62)" }} />
        </div>
        <div className="bar indeterminate" role="progressbar">
          <span />
        </div>
      </Section>

      <Section title="Chips, tags, switches">
        <div className="gl-row">
          {["btn", "co", "hj", "sb"].map((value) => (
            <button
              key={value}
              type="button"
              className="chip"
              aria-pressed={chip === value}
              onClick={() => setChip(value)}
            >
              {value.toUpperCase()}
            </button>
          ))}
          <span className="tag-chip">bluff-catch</span>
          <span className="tag-chip">review later</span>
          <button
            type="button"
            role="switch"
            className="switch"
            aria-checked={on}
            aria-label="Notifications"
            onClick={() => setOn(!on)}
          />
          <button type="button" role="switch" className="switch" aria-checked={!on} aria-label="Other" />
          <button type="button" role="switch" className="switch" aria-checked="false" disabled aria-label="Off" />
        </div>
      </Section>

      <Section title="Inputs">
        <div className="gl-row">
          <input className="input" placeholder="Search nickname" />
          <input className="input" defaultValue="2024-05-01" type="date" />
          <LabelledSelect
            label="Theme"
            value={themeChoice}
            options={[
              ["system", "Same as the system"],
              ["light", "Light"],
              ["dark", "Dark"],
            ]}
            onChange={setThemeChoice}
          />
          <LabelledSelect
            label="Disabled"
            value="Disabled"
            options={[["Disabled", "Disabled"]]}
            onChange={() => {}}
            disabled
          />
        </div>
      </Section>

      <Section title="Option cards">
        <div className="gl-grid3" role="radiogroup" aria-label="Scope">
          {[
            ["new", "New hands", "Everything since the last collection"],
            ["range", "Date range", "Pick the days to collect"],
            ["zip", "ZIP files", "Import files you downloaded"],
          ].map(([value, title, desc]) => (
            <button
              key={value}
              type="button"
              role="radio"
              className="option"
              aria-checked={option === value}
              onClick={() => setOption(value ?? "")}
            >
              <span className="option-title">{title}</span>
              <span className="option-desc">{desc}</span>
            </button>
          ))}
        </div>
      </Section>

      <Section title="Tables">
        <div className="card flush gl-scroll">
          <table className="dtable">
            <thead>
              <tr>
                <th>Time</th>
                <th>Cards</th>
                <th className="r">Pot</th>
                <th className="r">Won</th>
              </tr>
            </thead>
            <tbody>
              {[
                ["05-12 21:04", ["A", "h", "K", "d"], "12.5", "+8.0"],
                ["05-12 21:06", ["Q", "s", "Q", "c"], "41.0", "−20.5"],
                ["05-12 21:09", ["7", "d", "6", "d"], "3.0", "0.0"],
                ["05-12 21:11", ["J", "c", "10", "h"], "6.5", "+2.5"],
                ["05-12 21:15", ["9", "s", "9", "h"], "18.0", "+9.0"],
              ].map(([time, cards, pot, won]) => (
                <tr key={String(time)} tabIndex={0}>
                  <td className="num">{time}</td>
                  <td>
                    <span className="icards">
                      <span className={`icard ${(cards as string[])[1]}`}>
                        {(cards as string[])[0]}
                        {SUIT[(cards as string[])[1] ?? "s"]}
                      </span>
                      <span className={`icard ${(cards as string[])[3]}`}>
                        {(cards as string[])[2]}
                        {SUIT[(cards as string[])[3] ?? "s"]}
                      </span>
                    </span>
                  </td>
                  <td className="r num">{pot}</td>
                  <td className="r num">{won}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </Section>

      <Section title="Cards">
        <div className="gl-row">
          <span className="cards">
            {(["s", "h", "d", "c"] as const).map((suit) => (
              <span key={suit} className={`pcard ${suit}`}>
                <span className="rank">A</span>
                <span className="suit">{SUIT[suit]}</span>
              </span>
            ))}
            <span className="pcard back" />
          </span>
          <span className="cards">
            <span className="pcard sm h">
              <span className="rank">10</span>
              <span className="suit">{SUIT.h}</span>
            </span>
            <span className="pcard sm s">
              <span className="rank">K</span>
              <span className="suit">{SUIT.s}</span>
            </span>
          </span>
          <span className="pcard lg d">
            <span className="rank">Q</span>
            <span className="suit">{SUIT.d}</span>
          </span>
        </div>
      </Section>

      <Section title="Empty, toast, dialog">
        <div className="card">
          <div className="empty">
            <Flame size={28} aria-hidden="true" />
            <h2>No All-in or Fold hands yet</h2>
            <p>Collect with All-in or Fold on to see them here.</p>
          </div>
        </div>
        <div className="toast gl-static-toast" role="alert">
          The collector did not answer (code TIMEOUT)
        </div>
        <div className="confirm-backdrop gl-dialog">
          <div className="confirm" role="dialog" aria-label="Stop">
            <h2>Stop this collection for good?</h2>
            <p>Hands already imported stay in your data.</p>
            <div className="actions">
              <button type="button" className="btn">
                Keep going
              </button>
              <button type="button" className="btn danger">
                Stop
              </button>
            </div>
          </div>
        </div>
      </Section>
    </div>
  );
}

const SUIT: Record<string, string> = { s: "♠", h: "♥", d: "♦", c: "♣" };

export function Gallery() {
  // ?theme=system shows one pane that follows the system's scheme.
  if (new URLSearchParams(window.location.search).get("theme") === "system") {
    return <Pane theme={null} />;
  }
  return (
    <div className="gl">
      <Pane theme="light" />
      <Pane theme="dark" />
    </div>
  );
}
