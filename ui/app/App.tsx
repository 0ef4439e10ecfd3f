// The one top-level component: start-up, theme, close requests, the update offer and the window layout.
import { getCurrentWindow } from '@shell/window';
import { useEffect, useState } from 'react';
import { VolumeStrip } from './VolumeStrip';
import { Button } from '../components/Button';
import { clamp, classNames } from '../components/utils';
import { useMixer } from '../hooks/useAudio';
import { useLayout } from '../store/layout';
import { usePads } from '../store/pads';
import { useSettings } from '../store/settings';
import { useView } from '../store/view';
import { applyTheme } from '../styles/theme';
import { isNativeRuntime } from './bridge';
import { DialogHost } from './Dialog';
import { NoticeHost } from '../notices/Notices';
import { useCloseRequests } from './ExitDialog';
import { Failure, Guard } from './ErrorBoundary';
import { LibraryView } from '../library/LibraryView';
import { PadsView } from '../pads/PadsView';
import { ScenesView } from '../scenes/ScenesView';
import { KeyboardHandler } from './KeyboardHandler';
import { QueuePanel } from '../queue/QueuePanel';
import { SettingsView } from '../settings/SettingsView';
import { MidiInput } from '../midi/MidiInput';
import { TransportPanel } from '../deck/TransportPanel';
import { Resizer } from './Resizer';
import { RestartNotice } from './RestartNotice';
import { Sidebar } from './Sidebar';
import { installRefusal, installStartupUpdate, runStartupUpdateCheck } from './startupUpdate';
import { bootstrapDefaultScene, topUpBanks } from './startup';
import { BareTitleBar, TitleBar } from './TitleBar';
import { UpdateBanner } from './UpdateBanner';
import { WelcomeOverlay } from './WelcomeOverlay';
import { Wordmark } from '../components/Wordmark';

export const SPLASH_MS = 800;
const MIN_SIDEBAR = 76;
const MAX_SIDEBAR = 152;

const VIEWS = { library: LibraryView, pads: PadsView, scenes: ScenesView, settings: SettingsView };
const VIEW_NAMES: Record<string, string> = {
  library: 'Music',
  pads: 'Pads',
  scenes: 'Scenes',
  settings: 'Settings',
};

const blockContextMenu = (e: Event) => e.preventDefault();

function Splash({ finished }: { finished: boolean }) {
  return (
    <div
      data-splash={finished ? 'finished' : 'showing'}
      className={classNames(
        'fixed inset-0 z-[9999] flex flex-col items-center justify-center bg-bg transition-opacity duration-700 ease-in-out',
        finished ? 'opacity-0 pointer-events-none' : 'opacity-100',
      )}
    >
      <img
        src="/logo.png?v=2"
        alt="Halvix Logo"
        className={classNames(
          'w-20 h-20 object-contain drop-shadow-[0_0_32px_rgba(34,211,238,0.45)]',
          // A pulse behind a transparent splash would repaint the window for ever.
          !finished && 'animate-pulse-soft',
        )}
      />
      <Wordmark
        className="mt-5 text-[24px] tracking-wide text-slate-100 uppercase font-monument"
        accent="text-primary"
      />
      <div className="mt-6 w-48 h-1 rounded-full bg-bg-surface overflow-hidden">
        <div className="h-full rounded-full bg-gradient-to-r from-primary to-cyan-400 animate-loading-bar" />
      </div>
    </div>
  );
}

export function AppRoot() {
  const [splashFinished, setSplashFinished] = useState(false);
  const [knownUpdate, setKnownUpdate] = useState<string | null>(null);
  const [installing, setInstalling] = useState(false);
  const [installNote, setInstallNote] = useState<string | null>(null);

  const view = useView((s) => s.view);
  const { leftCollapsed, rightCollapsed, leftWidth } = useLayout();
  const themeColor = useSettings((s) => s.themeColor);
  const customThemeColor = useSettings((s) => s.customThemeColor);
  const colorMode = useSettings((s) => s.colorMode);
  const monochromeBackgrounds = useSettings((s) => s.monochromeBackgrounds);
  const bankCount = usePads((s) => (Array.isArray(s.banks) ? s.banks.length : -1));

  const mixer = useMixer();

  KeyboardHandler();
  MidiInput();

  useEffect(() => {
    applyTheme(themeColor, customThemeColor, colorMode, monochromeBackgrounds);
  }, [themeColor, customThemeColor, colorMode, monochromeBackgrounds]);

  useEffect(() => mixer.init(), [mixer]);

  useEffect(() => {
    void bootstrapDefaultScene();
    const timer = setTimeout(() => setSplashFinished(true), SPLASH_MS);
    if (isNativeRuntime())
      getCurrentWindow()
        .show()
        .catch(() => {});
    document.addEventListener('contextmenu', blockContextMenu);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('contextmenu', blockContextMenu);
    };
  }, []);

  useCloseRequests();

  useEffect(() => {
    if (!splashFinished) return;
    let gone = false;
    void runStartupUpdateCheck(
      (update) => setKnownUpdate(update.version),
      () => gone,
    );
    return () => {
      gone = true;
    };
  }, [splashFinished]);

  useEffect(() => topUpBanks(), [bankCount]);

  const install = () => {
    setInstalling(true);
    installStartupUpdate().then(
      (installed) => {
        // Nothing to install any more: the offer goes.
        if (!installed) {
          setInstalling(false);
          setKnownUpdate(null);
        }
      },
      (error) => {
        // Failures pass silently, but for the one the user has to act on.
        setInstalling(false);
        setInstallNote(installRefusal(error));
      },
    );
  };

  const View = VIEWS[view] ?? PadsView;
  const settings = view === 'settings';

  return (
    <div className="h-screen w-screen flex flex-col bg-bg text-slate-100 overflow-hidden">
      <Splash finished={splashFinished} />
      <Guard name="title bar" fallback={() => <BareTitleBar />}>
        <TitleBar />
      </Guard>
      <Guard
        name="window"
        fallback={(f) => (
          <Failure {...f}>
            <Button size="sm" variant="secondary" onClick={() => window.location.reload()}>
              Reload
            </Button>
          </Failure>
        )}
      >
        <div className="flex-1 flex min-h-0 bg-gradient-to-b from-bg to-bg-deeper">
          <Sidebar width={leftCollapsed ? 0 : leftWidth} />
          {!leftCollapsed && (
            <Resizer
              orientation="vertical"
              className="bg-border/40"
              onResize={(movement) =>
                useLayout.setState((s) => ({
                  leftWidth: clamp(s.leftWidth + movement, MIN_SIDEBAR, MAX_SIDEBAR),
                }))
              }
            />
          )}
          <div className="flex-1 flex flex-col min-w-0 min-h-0">
            {!settings && (
              <div className="border-b border-border bg-bg-surface/50 shadow-[0_1px_0_rgba(255,255,255,0.03)_inset] shrink-0">
                <Guard name="transport panel">
                  <TransportPanel />
                </Guard>
              </div>
            )}
            <div className="flex-1 min-h-0 min-w-0 flex">
              <div className="flex-1 min-w-0 min-h-0 overflow-y-auto" data-view={view}>
                <Guard
                  // A view chosen again starts afresh.
                  key={view}
                  name={`${VIEW_NAMES[view] ?? 'Pads'} view`}
                  fallback={(f) => (
                    <Failure {...f}>
                      {view !== 'pads' && (
                        <Button
                          size="sm"
                          variant="secondary"
                          onClick={() => useView.getState().setView('pads')}
                        >
                          Back to Pads
                        </Button>
                      )}
                    </Failure>
                  )}
                >
                  <View />
                </Guard>
              </div>
              {!settings && !rightCollapsed && (
                <aside className="w-[340px] shrink-0 border-l border-border bg-bg-surface/45 overflow-hidden shadow-[-12px_0_28px_rgba(0,0,0,0.22)]">
                  <Guard name="queue panel">
                    <QueuePanel />
                  </Guard>
                </aside>
              )}
            </div>
            <NoticeHost />
            {/* A band of its own, so its knobs keep their height whatever the view above needs. */}
            <div
              className="shrink-0 flex justify-center border-t border-border bg-bg-surface/50 px-3 py-1.5"
              data-part="foot-strip"
            >
              <Guard name="volume strip">
                <VolumeStrip />
              </Guard>
            </div>
          </div>
        </div>
      </Guard>
      <DialogHost />
      <UpdateBanner
        version={knownUpdate}
        installing={installing}
        note={installNote}
        onInstall={install}
        onDismiss={() => setKnownUpdate(null)}
      />
      <RestartNotice />
      <Guard name="welcome overlay" fallback={() => null}>
        <WelcomeOverlay />
      </Guard>
    </div>
  );
}

/**
 * The window when the root itself cannot draw: the bare title bar, what failed and a reload, and still
 * the exit question on a close request.
 */
export function AppFailure(failure: { name: string; error: unknown; retry: () => void }) {
  useCloseRequests();
  return (
    <div className="h-screen w-screen flex flex-col bg-bg text-slate-100 overflow-hidden">
      <BareTitleBar />
      <Failure {...failure}>
        <Button size="sm" variant="secondary" onClick={() => window.location.reload()}>
          Reload
        </Button>
      </Failure>
      <DialogHost />
    </div>
  );
}
