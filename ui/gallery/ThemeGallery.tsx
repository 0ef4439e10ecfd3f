import { applyTheme } from '../styles/theme';

const PRESETS: Array<[string, Parameters<typeof applyTheme>]> = [
  ['Blue', ['blue', '', 'dark', false]],
  ['Red', ['red', '', 'dark', false]],
  ['Green', ['green', '', 'dark', false]],
  ['Purple', ['purple', '', 'dark', false]],
  ['Orange', ['orange', '', 'dark', false]],
  ['Light', ['blue', '', 'light', false]],
  ['Red light', ['red', '', 'light', false]],
  ['Monochrome', ['blue', '', 'dark', true]],
  ['Custom #ff8800', ['custom', '#ff8800', 'dark', false]],
];

const SWATCHES = ['bg-primary', 'bg-primary-secondary', 'bg-primary-highlight', 'bg-primary-deep'];
const BACKGROUNDS = ['bg-bg', 'bg-bg-surface', 'bg-bg-card', 'bg-bg-elevated', 'bg-bg-deeper', 'bg-border'];

export function ThemeGallery() {
  return (
    <section id="themes" className="space-y-3">
      <h1 id="wordmark" className="font-monument text-2xl tracking-wide">
        <span className="text-slate-100">HAL</span>
        <span className="text-primary">VIX</span>
      </h1>
      <p id="body-text" className="text-sm text-slate-300">
        Event audio controller — body text in Inter.{' '}
        <span id="white-text" className="text-white">
          White text.
        </span>
      </p>
      <div className="flex flex-wrap gap-2">
        {PRESETS.map(([name, args]) => (
          <button
            key={name}
            data-theme={name}
            className="surface px-3 py-1 text-xs text-slate-200"
            onClick={() => applyTheme(...args)}
          >
            {name}
          </button>
        ))}
      </div>
      <div className="flex gap-2">
        {SWATCHES.concat(BACKGROUNDS).map((cls) => (
          <div key={cls} data-swatch={cls} className={`${cls} h-12 w-12 rounded border border-white/10`} />
        ))}
        <div data-swatch="bg-primary/20" className="bg-primary/20 h-12 w-12 rounded" />
      </div>
      <div className="flex gap-3 items-center">
        <div className="surface p-3 text-xs">surface</div>
        <input className="input w-48" placeholder="input" />
        <span className="kbd">Space</span>
        <div className="nav-pill w-20">Pill</div>
        <div className="nav-pill active w-20">Active</div>
        <div className="panel-elevated p-3 text-xs">panel</div>
        <div className="pad-surface h-12 w-12 rounded" />
        <div className="pad-surface-empty h-12 w-12 rounded" />
        <div className="pad-surface-active h-12 w-12 rounded" />
        <div className="pad-surface-selected h-12 w-12 rounded" />
      </div>
    </section>
  );
}
