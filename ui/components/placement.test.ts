import { describe, expect, it } from 'vitest';
import { dropdownPosition, fitMenu, tooltipPosition, type Rect } from './placement';

const rect = (left: number, top: number, width: number, height: number): Rect => ({
  left,
  top,
  width,
  height,
  right: left + width,
  bottom: top + height,
});

describe('dropdownPosition', () => {
  const trigger = rect(220, 100, 80, 28); // right edge at 300
  it.each([
    ['click', 'right', { top: 132, left: 108 }],
    ['click', 'left', { top: 132, left: 220 }],
    ['contextmenu', 'right', { top: 200, left: 320 }],
    ['contextmenu', 'left', { top: 200, left: 500 }],
  ] as const)('%s aligned %s', (mode, align, expected) => {
    expect(dropdownPosition(mode, align, trigger, { x: 500, y: 200 })).toEqual(expected);
  });
});

describe('fitMenu', () => {
  const viewport = { width: 1000, height: 800 };
  const menu = (left: number, top: number, width = 192, height = 150) => ({ left, top, width, height });

  it.each([
    // [what, menu as drawn, anchor, expected]
    ['fits: unchanged', menu(108, 136), { top: 100, bottom: 128 }, { top: 136, left: 108 }],
    // Trigger near the bottom: the menu opens upwards, its bottom 8 px above the trigger.
    ['flips above a trigger', menu(108, 758), { top: 722, bottom: 750 }, { top: 564, left: 108 }],
    // Right click near the bottom: its bottom 4 px above the pointer.
    ['flips above the pointer', menu(320, 704), { top: 700, bottom: 700 }, { top: 546, left: 320 }],
    ['clamps the left edge', menu(-84, 136), { top: 100, bottom: 128 }, { top: 136, left: 4 }],
    ['clamps the right edge', menu(900, 136), { top: 100, bottom: 128 }, { top: 136, left: 804 }],
    // Too close to the top to flip, more room below: stays below, pulled up to the edge.
    [
      'clamps when it fits neither way',
      menu(10, 108, 192, 700),
      { top: 60, bottom: 100 },
      { top: 96, left: 10 },
    ],
    ['taller than the window', menu(10, 20, 192, 900), { top: 10, bottom: 12 }, { top: 4, left: 10 }],
  ])('%s', (_what, drawn, anchor, expected) => {
    expect(fitMenu(drawn, anchor, viewport)).toEqual(expected);
  });
});

describe('tooltipPosition', () => {
  const wrapper = rect(100, 200, 40, 20); // centre 120, 210
  it.each([
    ['top', { top: 184, left: 120, transform: 'translate(-50%, -100%)' }],
    ['bottom', { top: 228, left: 120, transform: 'translate(-50%, 0)' }],
    ['left', { top: 196, left: 84, transform: 'translate(-100%, -50%)' }],
    ['right', { top: 196, left: 156, transform: 'translate(0, -50%)' }],
    ['middle', { top: 184, left: 120, transform: 'translate(-50%, -100%)' }],
  ] as const)('%s', (side, expected) => {
    expect(tooltipPosition(side as 'top', wrapper)).toEqual(expected);
  });
});
