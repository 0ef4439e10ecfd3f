import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { IconBase, Icons } from './Icons';

afterEach(cleanup);

const NAMES = [
  'Play',
  'Pause',
  'Stop',
  'SkipBack',
  'SkipForward',
  'Volume',
  'Mute',
  'Plus',
  'Minus',
  'X',
  'Search',
  'Music',
  'Grid',
  'Settings',
  'ChevronRight',
  'ChevronLeft',
  'ChevronDown',
  'Upload',
  'Download',
  'Trash',
  'Edit',
  'Save',
  'Folder',
  'FolderPlus',
  'ListMusic',
  'Layers',
  'Piano',
  'AudioWave',
  'Power',
  'Check',
  'Move',
  'AlertCircle',
];

const svgOf = (node: React.ReactElement) => render(node).container.querySelector('svg')!;

describe('Icons', () => {
  it('holds the 32 icons in their order', () => {
    expect(Object.keys(Icons)).toEqual(NAMES);
  });

  it.each(NAMES)('%s draws a 16 px outline svg in the current colour', (name) => {
    const Icon = Icons[name as keyof typeof Icons];
    const svg = svgOf(<Icon />);
    expect([...svg.attributes].map((a) => `${a.name}=${a.value}`)).toEqual([
      'width=16',
      'height=16',
      'viewBox=0 0 24 24',
      'fill=none',
      'stroke=currentColor',
      'stroke-width=1.8',
      'stroke-linecap=round',
      'stroke-linejoin=round',
    ]);
    expect(svg.children.length).toBeGreaterThan(0);
    // Filled parts take the text colour too, never a colour of their own.
    for (const shape of svg.querySelectorAll('[fill]'))
      expect(shape.getAttribute('fill')).toBe('currentColor');
    for (const shape of svg.querySelectorAll('[stroke]')) expect(shape.getAttribute('stroke')).toBe('none');
  });

  it('scales with size while the view box stays 24 units', () => {
    const svg = svgOf(<Icons.Music size={22} />);
    expect(svg.getAttribute('width')).toBe('22');
    expect(svg.getAttribute('height')).toBe('22');
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
  });

  it("lets a caller's props replace or add to the defaults", () => {
    const svg = svgOf(
      <Icons.Play size={12} strokeWidth={2.2} fill="currentColor" className="text-danger mr-1.5" />,
    );
    expect(svg.getAttribute('stroke-width')).toBe('2.2');
    expect(svg.getAttribute('fill')).toBe('currentColor');
    expect(svg.getAttribute('class')).toBe('text-danger mr-1.5');
  });

  it("draws its own glyph in place of a caller's children", () => {
    const Icon = Icons.X as unknown as React.FC<{ children: React.ReactNode }>;
    const svg = svgOf(<Icon>{<text>hello</text>}</Icon>);
    expect(svg.querySelector('text')).toBeNull();
    expect(svg.querySelector('path')).not.toBeNull();
  });

  it('IconBase draws what it is given', () => {
    const svg = svgOf(
      <IconBase size={9}>
        <circle cx="12" cy="12" r="4" />
      </IconBase>,
    );
    expect(svg.getAttribute('width')).toBe('9');
    expect(svg.querySelector('circle')).not.toBeNull();
  });

  it('draws the dots of AlertCircle and AudioWave as zero-length strokes', () => {
    const d = (node: React.ReactElement) =>
      [...svgOf(node).querySelectorAll('path')].map((p) => p.getAttribute('d')).join(' ');
    expect(d(<Icons.AlertCircle />)).toContain('v.01');
    expect(d(<Icons.AudioWave />).match(/v\.01/g)).toHaveLength(2);
  });
});
