// The program's identity, what it offers, and the links: a problem report and the update check.
import { open } from '@shell/shell';
import { APP_VERSION } from '../components/version';
import { Wordmark } from '../components/Wordmark';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { SettingsSection } from './SettingsSection';
import { runManualUpdateCheck } from './updateCheck';

/** Where "Report a Bug" leads: the project's page for problem reports. */
export const PROBLEM_REPORT_ADDRESS = 'https://halvix.corvane.com/report-a-bug';

const FEATURES = [
  'Fully Offline — No AI, No Cloud',
  'Low Latency Audio Engine',
  '60 FPS GPU Accelerated UI',
  'MIDI Controller Support',
  'Keyboard Mapping',
  'Drag-and-Drop Everywhere',
];

export function AboutTab() {
  return (
    <div className="space-y-4">
      <div className="flex flex-col items-center text-center gap-2 py-4">
        <img src="/logo.png?v=2" alt="Halvix Logo" className="w-20 h-20 object-contain" />
        <Wordmark
          className="font-monument text-2xl tracking-wide text-slate-100 uppercase"
          accent="text-primary"
        />
        <div className="text-[11px] font-semibold tracking-[0.25em] text-slate-500">
          PROFESSIONAL AUDIO CONTROLLER
        </div>
        <div className="text-xs font-mono text-slate-400">v{APP_VERSION}</div>
      </div>

      <SettingsSection title="About">
        <p className="text-sm text-slate-400">
          Halvix is a professional event audio controller designed for pageants, competitions, ceremonies, and
          live productions.
        </p>
      </SettingsSection>

      <SettingsSection title="Performance">
        <ul className="space-y-1.5">
          {FEATURES.map((feature) => (
            <li key={feature} className="flex items-center gap-2 text-sm text-slate-300">
              <span className="w-1.5 h-1.5 rounded-full bg-success" />
              {feature}
            </li>
          ))}
        </ul>
      </SettingsSection>

      <SettingsSection title="Links & Support">
        <div className="space-y-2">
          <Button
            variant="outline"
            className="w-full"
            onClick={() =>
              open(PROBLEM_REPORT_ADDRESS).catch((error) =>
                console.error('Could not open the address:', error),
              )
            }
          >
            <Icons.AlertCircle size={16} className="text-danger" />
            Report a Bug
          </Button>
          <Button variant="outline" className="w-full" onClick={() => void runManualUpdateCheck()}>
            <Icons.Download size={16} className="text-success" />
            Check for Updates
          </Button>
        </div>
      </SettingsSection>
    </div>
  );
}
