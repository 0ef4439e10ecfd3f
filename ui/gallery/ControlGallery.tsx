import { useCallback, useState, type ReactNode } from 'react';
import { Badge } from '../components/Badge';
import { Button } from '../components/Button';
import { hexToRgb, keyLabel, parseChannel, rgbToHex } from '../components/color';
import { ColorChannelField, SectionLabel } from '../components/ColorChannelField';
import { Dropdown, MenuItem, MenuSeparator } from '../components/Dropdown';
import { Icons } from '../components/Icons';
import { Knob } from '../components/Knob';
import { Marquee } from '../components/Marquee';
import { Popover } from '../components/Popover';
import { SearchInput } from '../components/SearchInput';
import { Tab, TabBar } from '../components/TabBar';
import { TickSlider } from '../components/TickSlider';
import { ToggleSwitch } from '../components/ToggleSwitch';
import { Tooltip } from '../components/Tooltip';

function Row({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="space-y-2">
      <SectionLabel>{title}</SectionLabel>
      <div className="flex flex-wrap items-center gap-3">{children}</div>
    </div>
  );
}

const Out = ({ id, children }: { id: string; children: ReactNode }) => (
  <output id={id} className="font-mono text-xs text-slate-400">
    {children}
  </output>
);

function Menus({ log }: { log: (text: string) => void }) {
  const [popover, setPopover] = useState<{ x: number; y: number } | null>(null);
  const closePopover = useCallback(() => setPopover(null), []);
  const entries = (close: () => void) => (
    <>
      <div className="px-3 py-1.5 text-xs text-slate-400">Kick Drum</div>
      <MenuItem icon={<Icons.Edit size={12} />} onClick={() => log('edit')}>
        Edit Pad
      </MenuItem>
      <MenuSeparator />
      <MenuItem danger icon={<Icons.Trash size={12} />} onClick={() => log('clear')}>
        Clear Pad
      </MenuItem>
      <button className="px-3 py-1.5 text-xs text-slate-400" onClick={close}>
        Close
      </button>
    </>
  );
  return (
    <Row title="Dropdown and popover">
      <Dropdown
        trigger={(open) => (
          <Button size="sm" id="dropdown-top">
            Add to Playlist {open ? '▴' : '▾'}
          </Button>
        )}
      >
        {entries}
      </Dropdown>
      <Dropdown
        triggerEvent="contextmenu"
        className="w-40 h-16"
        trigger={() => (
          <div id="context-pad" className="pad-surface h-full w-full rounded grid place-items-center text-xs">
            Right-click
          </div>
        )}
      >
        {entries}
      </Dropdown>
      <div
        id="popover-area"
        className="surface h-16 w-40 grid place-items-center text-xs"
        onContextMenu={(e) => {
          e.preventDefault();
          setPopover({ x: e.clientX, y: e.clientY });
        }}
      >
        Popover area
      </div>
      {popover && (
        <Popover onClose={closePopover}>
          <div
            id="popover-menu"
            className="fixed z-[9999] min-w-[12rem] surface shadow-xl py-1 animate-fade-in"
            style={{ top: popover.y, left: popover.x }}
          >
            <MenuItem
              onClick={() => {
                log('play');
                closePopover();
              }}
            >
              Play
            </MenuItem>
            <MenuItem>Add to Queue</MenuItem>
            <MenuItem>Remove</MenuItem>
          </div>
        </Popover>
      )}
      <div className="fixed bottom-2 left-2 z-10">
        <Dropdown trigger={() => <Button id="dropdown-bottom">Near the bottom</Button>}>{entries}</Dropdown>
      </div>
    </Row>
  );
}

export function ControlGallery() {
  const [log, setLog] = useState('');
  const [knob, setKnob] = useState(0);
  const [small, setSmall] = useState(50);
  const [beat, setBeat] = useState(0);
  const [slider, setSlider] = useState(50);
  const [toggle, setToggle] = useState(false);
  const [tab, setTab] = useState('appearance');
  const [colour, setColour] = useState('#3B82F6');
  const [search, setSearch] = useState('');
  const rgb = hexToRgb(colour);
  const setChannel = (channel: 'r' | 'g' | 'b') => (text: string) =>
    setColour(rgbToHex({ ...rgb, [channel]: parseChannel(text) }));

  return (
    <section id="controls" className="space-y-6 pb-24">
      <Out id="log">{log}</Out>
      <Row title="Buttons">
        {(['primary', 'secondary', 'ghost', 'danger', 'outline'] as const).map((variant) => (
          <Button key={variant} variant={variant} onClick={() => setLog(variant)}>
            <Icons.Play size={12} /> {variant}
          </Button>
        ))}
        <Button size="sm">Small</Button>
        <Button size="lg">Large</Button>
        <Button size="icon" aria-label="Close">
          <Icons.X size={14} />
        </Button>
        <Button disabled id="disabled-button" onClick={() => setLog('disabled')}>
          Disabled
        </Button>
      </Row>
      <Row title="Search and badges">
        <div className="w-72">
          <SearchInput
            icon={<Icons.Search size={12} />}
            placeholder="Search tracks, artists, albums…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
        {(['default', 'primary', 'cyan', 'success', 'warning', 'danger'] as const).map((tone) => (
          <Badge key={tone} tone={tone}>
            {tone}
          </Badge>
        ))}
      </Row>
      <Menus log={setLog} />
      <Row title="Knobs">
        <div id="knob-main">
          <Knob
            value={knob}
            min={0}
            max={100}
            onChange={setKnob}
            label="Level"
            format={(v) => v.toFixed(2)}
          />
        </div>
        <Out id="knob-value">{knob}</Out>
        <div id="knob-small">
          <Knob value={small} min={0} max={100} size={20} onChange={setSmall} format={() => null} />
        </div>
        <Out id="knob-small-value">{small}</Out>
        <div id="knob-beat">
          <Knob
            value={beat}
            min={0}
            max={1}
            step={1 / 6}
            size={30}
            onChange={setBeat}
            onDoubleClick={() => setBeat(0.5)}
          />
        </div>
        <Out id="knob-beat-value">{beat}</Out>
      </Row>
      <Row title="Tick slider">
        <div id="slider" className="w-[420px]">
          <TickSlider value={slider} min={0} max={100} onChange={setSlider} showValue />
        </div>
        <Out id="slider-value">{slider}</Out>
        <div className="w-48">
          <TickSlider value={0} min={0} max={0} onChange={() => {}} accent="cyan" />
        </div>
      </Row>
      <Row title="Toggle and tabs">
        <ToggleSwitch on={toggle} onChange={setToggle} label="Auto-advance" />
        <ToggleSwitch on={toggle} onChange={setToggle} size="sm" />
        <Out id="toggle-value">{String(toggle)}</Out>
        <TabBar value={tab} onChange={setTab} className="w-[520px]">
          <Tab value="appearance" label="Appearance" />
          <Tab value="audio" label="Audio" />
          <Tab value="midi" label="MIDI" />
          <Tab value="shortcuts" label="Shortcuts" />
          <Tab value="about" label="About" />
        </TabBar>
        <Out id="tab-value">{tab}</Out>
      </Row>
      <Row title="Marquee">
        <div id="marquee-short" className="w-40 surface px-2 py-1 text-xs">
          <Marquee>Kick</Marquee>
        </div>
        <div id="marquee-long" className="w-40 surface px-2 py-1 text-xs">
          <Marquee>A very long track title that cannot fit in its box</Marquee>
        </div>
        <div id="marquee-off" className="w-40 surface px-2 py-1 text-xs">
          <Marquee enableScroll={false}>A very long track title that cannot fit in its box</Marquee>
        </div>
      </Row>
      <Row title="Tooltips">
        {(['top', 'bottom', 'left', 'right'] as const).map((side) => (
          <Tooltip key={side} label={`Tip ${side}`} side={side}>
            <Button size="sm" id={`tip-${side}`}>
              {side}
            </Button>
          </Tooltip>
        ))}
      </Row>
      <Row title="Colour fields and key labels">
        <div className="grid grid-cols-3 gap-2 w-48">
          <ColorChannelField label="R" value={rgb.r} onChange={setChannel('r')} />
          <ColorChannelField label="G" value={rgb.g} onChange={setChannel('g')} />
          <ColorChannelField label="B" value={rgb.b} onChange={setChannel('b')} />
        </div>
        <div className="h-8 w-8 rounded" style={{ background: colour }} />
        <Out id="colour-value">{colour}</Out>
        {[' ', 'q', 'Escape', 'ArrowUp', '1'].map((key) => (
          <span key={key} className="kbd">
            {keyLabel(key)}
          </span>
        ))}
      </Row>
    </section>
  );
}
