// The first-run introduction; it shows at every start until "Enter Workspace" is pressed once.
import type { ReactNode } from 'react';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { useSettings } from '../store/settings';
import { APP_VERSION } from '../components/version';
import { Wordmark } from '../components/Wordmark';

const FEATURES: readonly { icon: keyof typeof Icons; heading: string; text: ReactNode }[] = [
  {
    icon: 'Layers',
    heading: 'Dual Engines',
    text: 'Crossfade background tracks independently while firing off simultaneous, multi-pad sound effects from your grid.',
  },
  {
    icon: 'Piano',
    heading: 'MIDI Integration',
    text: 'Hook up your hardware. Map continuous faders strictly to master volumes, or link drum pads directly to SFX cues.',
  },
  {
    icon: 'Save',
    heading: 'Portable Archives',
    text: (
      <>
        Never lose a track. Entire pad layouts are exported as{' '}
        <span className="font-mono text-primary-highlight">.halvix</span> archives with the audio fully
        embedded.
      </>
    ),
  },
  {
    icon: 'ListMusic',
    heading: 'Instant Caching',
    text: 'Drag-and-drop huge batches of files. Intelligent memory caching provides absolute zero-latency playback.',
  },
];

export function WelcomeOverlay() {
  const seen = useSettings((s) => s.hasSeenWelcome);
  const setSetting = useSettings((s) => s.set);
  if (seen) return null;
  return (
    <div
      className="fixed inset-0 z-[100] flex items-center justify-center bg-black/80 backdrop-blur-sm"
      data-welcome=""
    >
      <div className="relative w-full max-w-3xl animate-slide-in">
        <div className="relative bg-bg-surface border border-border rounded-xl overflow-hidden shadow-2xl">
          <div className="p-8 border-b border-border flex flex-col items-center justify-center gap-4 bg-bg-deeper">
            <img src="/logo.png" alt="Halvix Logo" className="w-20 h-20 object-contain drop-shadow-md" />
            <div className="text-center">
              <h1 className="text-3xl font-monument tracking-wider text-slate-100 uppercase mb-2">
                <Wordmark className="" accent="text-primary-highlight" />
              </h1>
              <p className="text-sm font-sans text-slate-400 font-medium tracking-wide">
                PROFESSIONAL AUDIO CONTROLLER
              </p>
            </div>
          </div>
          <div className="p-8 grid grid-cols-1 md:grid-cols-2 gap-5 bg-bg-surface">
            {FEATURES.map(({ icon, heading, text }) => {
              const Icon = Icons[icon];
              return (
                <div
                  key={heading}
                  className="flex flex-col p-5 bg-bg-card border border-border rounded-lg transition-colors hover:bg-bg-elevated hover:border-primary-highlight/50 group"
                >
                  <div className="flex items-center gap-3 mb-3">
                    <div className="p-2 bg-bg-deeper rounded-md border border-border">
                      <Icon size={18} className="text-primary-highlight" />
                    </div>
                    <h3 className="font-semibold text-sm tracking-wide text-slate-200 uppercase">
                      {heading}
                    </h3>
                  </div>
                  <p className="text-xs text-slate-400 leading-relaxed font-sans">{text}</p>
                </div>
              );
            })}
          </div>
          <div className="p-6 bg-bg-deeper border-t border-border flex justify-between items-center">
            <span className="text-[10px] text-slate-500 uppercase tracking-widest">
              Version {APP_VERSION}
            </span>
            <Button
              variant="primary"
              size="md"
              className="px-8 font-semibold tracking-wide uppercase"
              onClick={() => setSetting('hasSeenWelcome', true)}
            >
              Enter Workspace
            </Button>
          </div>
        </div>
      </div>
    </div>
  );
}
