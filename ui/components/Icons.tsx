import type { ReactNode, SVGProps } from 'react';

export type IconProps = Omit<SVGProps<SVGSVGElement>, 'children'> & { size?: number };

/** Every icon draws through this: a 24-unit outline glyph in the current text colour, `size` px square. */
export function IconBase({ size = 16, children, ...rest }: IconProps & { children?: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      {...rest}
    >
      {children}
    </svg>
  );
}

// Shapes that are drawn solid rather than outlined.
const solid = { fill: 'currentColor', stroke: 'none' } as const;

function icon(name: string, glyph: ReactNode) {
  const Icon = (props: IconProps) => <IconBase {...props}>{glyph}</IconBase>;
  Icon.displayName = `Icons.${name}`;
  return Icon;
}

const speaker = <path d="M3 9.5h3.5L11 5.5v13l-4.5-4H3z" {...solid} />;
const tray = <path d="M4 15.5V18a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-2.5" />;
const folder = <path d="M3 7.5a2 2 0 0 1 2-2h3.6l2 2.2H19a2 2 0 0 1 2 2V18a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" />;

export const Icons = {
  Play: icon('Play', <path d="M7 4.5v15l12.5-7.5z" {...solid} />),
  Pause: icon(
    'Pause',
    <>
      <rect x="6" y="4.5" width="4" height="15" rx="1" {...solid} />
      <rect x="14" y="4.5" width="4" height="15" rx="1" {...solid} />
    </>,
  ),
  Stop: icon('Stop', <rect x="5.5" y="5.5" width="13" height="13" rx="1" {...solid} />),
  SkipBack: icon(
    'SkipBack',
    <>
      <path d="M18.5 5v14l-10-7z" {...solid} />
      <path d="M5.5 5.5v13" />
    </>,
  ),
  SkipForward: icon(
    'SkipForward',
    <>
      <path d="M5.5 5v14l10-7z" {...solid} />
      <path d="M18.5 5.5v13" />
    </>,
  ),
  Volume: icon(
    'Volume',
    <>
      {speaker}
      <path d="M14.8 9.2a4 4 0 0 1 0 5.6" />
      <path d="M17.6 6.4a8 8 0 0 1 0 11.2" />
    </>,
  ),
  Mute: icon(
    'Mute',
    <>
      {speaker}
      <path d="M15.5 9.5l5 5M20.5 9.5l-5 5" />
    </>,
  ),
  Plus: icon('Plus', <path d="M12 5v14M5 12h14" />),
  Minus: icon('Minus', <path d="M5 12h14" />),
  X: icon('X', <path d="M6.5 6.5l11 11M17.5 6.5l-11 11" />),
  Search: icon(
    'Search',
    <>
      <circle cx="10.5" cy="10.5" r="6.2" />
      <path d="M15.2 15.2l4.8 4.8" />
    </>,
  ),
  Music: icon(
    'Music',
    <>
      <path d="M9 16.5V6.2l11-2.2v10.5" />
      <circle cx="6.5" cy="16.5" r="2.5" />
      <circle cx="17.5" cy="14.5" r="2.5" />
    </>,
  ),
  Grid: icon(
    'Grid',
    <>
      <rect x="4" y="4" width="6.5" height="6.5" rx="1.2" />
      <rect x="13.5" y="4" width="6.5" height="6.5" rx="1.2" />
      <rect x="4" y="13.5" width="6.5" height="6.5" rx="1.2" />
      <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.2" />
    </>,
  ),
  Settings: icon(
    'Settings',
    <>
      <path d="M19 9.8 21.5 10.4 21.5 13.6 19 14.2 18.5 15.4 19.8 17.5 17.5 19.8 15.4 18.5 14.2 19 13.6 21.5 10.4 21.5 9.8 19 8.6 18.5 6.5 19.8 4.2 17.5 5.5 15.4 5 14.2 2.5 13.6 2.5 10.4 5 9.8 5.5 8.6 4.2 6.5 6.5 4.2 8.6 5.5 9.8 5 10.4 2.5 13.6 2.5 14.2 5 15.4 5.5 17.5 4.2 19.8 6.5 18.5 8.6Z" />
      <circle cx="12" cy="12" r="3" />
    </>,
  ),
  ChevronRight: icon('ChevronRight', <path d="M9.5 5.5 16 12l-6.5 6.5" />),
  ChevronLeft: icon('ChevronLeft', <path d="M14.5 5.5 8 12l6.5 6.5" />),
  ChevronDown: icon('ChevronDown', <path d="M5.5 9.5 12 16l6.5-6.5" />),
  Upload: icon(
    'Upload',
    <>
      {tray}
      <path d="M12 15V4.5M7.5 9 12 4.5 16.5 9" />
    </>,
  ),
  Download: icon(
    'Download',
    <>
      {tray}
      <path d="M12 4.5V15M7.5 10.5 12 15l4.5-4.5" />
    </>,
  ),
  Trash: icon(
    'Trash',
    <>
      <path d="M4 6.5h16M9.5 6.5v-2h5v2" />
      <path d="M6.2 6.5 7.3 19.6a1.5 1.5 0 0 0 1.5 1.4h6.4a1.5 1.5 0 0 0 1.5-1.4l1.1-13.1" />
    </>,
  ),
  Edit: icon(
    'Edit',
    <>
      <path d="M11 4.5H6a2 2 0 0 0-2 2V18a2 2 0 0 0 2 2h11.5a2 2 0 0 0 2-2v-5" />
      <path d="M17.8 3.7a2 2 0 0 1 2.8 2.8l-8.4 8.4-3.7.9.9-3.7z" />
    </>,
  ),
  Save: icon(
    'Save',
    <>
      <path d="M5 3.5h10.8l4.7 4.7V19a1.5 1.5 0 0 1-1.5 1.5H5A1.5 1.5 0 0 1 3.5 19V5A1.5 1.5 0 0 1 5 3.5z" />
      <path d="M7.5 20.5v-6.5h9v6.5M7.5 3.5V8h7" />
    </>,
  ),
  Folder: icon('Folder', folder),
  FolderPlus: icon(
    'FolderPlus',
    <>
      {folder}
      <path d="M12 10.8v6M9 13.8h6" />
    </>,
  ),
  ListMusic: icon(
    'ListMusic',
    <>
      <path d="M3.5 6h11M3.5 11h11M3.5 16h6.5" />
      <path d="M19 17V5.5l2.5 1.2" />
      <circle cx="16.5" cy="17" r="2.5" />
    </>,
  ),
  Layers: icon(
    'Layers',
    <>
      <path d="M12 3.5 20.5 8 12 12.5 3.5 8z" />
      <path d="M3.5 12 12 16.5 20.5 12M3.5 16 12 20.5 20.5 16" />
    </>,
  ),
  Piano: icon(
    'Piano',
    <>
      <rect x="3" y="5" width="18" height="14" rx="2" />
      <path d="M9 5v14M15 5v14" />
    </>,
  ),
  // Outer bars have no height: the round caps draw them as dots.
  AudioWave: icon('AudioWave', <path d="M2 12v.01M6 9v6M10 6v12M14 9v6M18 7v10M22 12v.01" />),
  Power: icon('Power', <path d="M17.7 6.8a8.5 8.5 0 1 1-11.4 0M12 3v9" />),
  Check: icon('Check', <path d="M4.5 12.5 9.5 17.5 19.5 6.5" />),
  Move: icon(
    'Move',
    <path d="M12 2.5v19M2.5 12h19M9 5.5l3-3 3 3M9 18.5l3 3 3-3M5.5 9l-3 3 3 3M18.5 9l3 3-3 3" />,
  ),
  AlertCircle: icon(
    'AlertCircle',
    <>
      <circle cx="12" cy="12" r="9.5" />
      <path d="M12 7.5v5.5M12 16.5v.01" />
    </>,
  ),
};

export type IconName = keyof typeof Icons;
