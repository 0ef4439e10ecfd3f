// A track's picture, or the placeholder when it has none or the picture fails to load.
import { useState } from 'react';
import { Icons } from '../components/Icons';
import { inkOn } from '../styles/contrast';
import { text } from './libraryList';

// The fill made for white icons, so the placeholder's icon reads in every theme.
const PRIMARY = 'hsl(var(--primary-fill))';

export function TrackArtwork({
  cover,
  color,
  to,
  iconSize,
  className,
}: {
  cover: unknown;
  color: unknown;
  /** The gradient's far colour. */
  to: string;
  iconSize: number;
  className: string;
}) {
  const src = text(cover);
  const [failed, setFailed] = useState<string | null>(null);
  if (src !== '' && failed !== src) {
    return (
      // A new element per picture: a row that comes to show another track never shows the last one's.
      <img
        key={src}
        src={src}
        alt=""
        draggable={false}
        loading="lazy"
        className={`${className} object-cover`}
        data-artwork="picture"
        onError={() => setFailed(src)}
      />
    );
  }
  return (
    <div
      className={`${className} flex items-center justify-center`}
      style={{
        background: `linear-gradient(135deg, ${text(color) || PRIMARY}, ${to})`,
        // The icon stands on the gradient's middle; white where it reads there.
        color: text(color) ? inkOn(text(color)) : '#ffffff',
      }}
      data-artwork="placeholder"
    >
      <Icons.Music size={iconSize} />
    </div>
  );
}
