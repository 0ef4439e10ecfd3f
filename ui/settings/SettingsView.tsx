// The settings frame: five tabs over a centred column. While it is mounted the engine and the deck follow
// the stored ducking values and vinyl times.
import { useEffect, useState, type ComponentType } from 'react';
import { Tab, TabBar } from '../components/TabBar';
import { useView } from '../store/view';
import { AboutTab } from './AboutTab';
import { AppearanceTab } from './AppearanceTab';
import { AudioTab } from './AudioTab';
import { MidiTab } from './MidiTab';
import { ShortcutsTab } from './ShortcutsTab';
import { useAudioPush } from './useAudioPush';

export const SETTINGS_TABS = [
  { id: 'appearance', label: 'Appearance', Panel: AppearanceTab },
  { id: 'audio', label: 'Audio', Panel: AudioTab },
  { id: 'midi', label: 'MIDI', Panel: MidiTab },
  { id: 'shortcuts', label: 'Shortcuts', Panel: ShortcutsTab },
  { id: 'about', label: 'About', Panel: AboutTab },
] as const satisfies readonly { id: string; label: string; Panel: ComponentType }[];

export type SettingsTabId = (typeof SETTINGS_TABS)[number]['id'];

const isTab = (id: unknown): id is SettingsTabId => SETTINGS_TABS.some((t) => t.id === id);

export function SettingsView() {
  const requested = useView((s) => s.settingsTab);
  const setView = useView((s) => s.setView);
  // Every mount opens Appearance, unless a tab was asked for.
  const [tab, setTab] = useState<SettingsTabId>(() => (isTab(requested) ? requested : 'appearance'));

  // A tab asked for while the view is shown is opened at once.
  if (isTab(requested) && requested !== tab) setTab(requested);

  useEffect(() => {
    // The request is served once; the next visit opens Appearance again.
    if (requested !== undefined) setView('settings');
  }, [requested, setView]);

  useAudioPush();

  const { Panel } = SETTINGS_TABS.find((t) => t.id === tab) ?? SETTINGS_TABS[0];
  return (
    <div className="h-full flex flex-col min-h-0" data-settings-tab={tab}>
      <TabBar value={tab} onChange={setTab} className="shrink-0 bg-bg-surface/40">
        {SETTINGS_TABS.map((t) => (
          <Tab key={t.id} value={t.id} label={t.label} />
        ))}
      </TabBar>
      <div className="flex-1 min-h-0 overflow-y-auto">
        <div className="mx-auto w-full max-w-[768px] p-6">
          <Panel />
        </div>
      </div>
    </div>
  );
}
