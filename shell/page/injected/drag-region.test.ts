import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { runScript } from './runScript';
import source from './drag-region.js?raw';

const calls: string[] = [];

beforeAll(() => {
  const bridge = {
    invoke: (name: string) => {
      calls.push(name);
      return Promise.resolve(null);
    },
  };
  (window as unknown as Record<symbol, unknown>)[Symbol.for('shell.bridge')] = bridge;
  runScript(source, {});
});

beforeEach(() => {
  document.body.innerHTML = `
    <header data-shell-drag-region><button>x</button></header>
    <nav data-shell-drag-region="false"></nav>
    <main></main>`;
  calls.length = 0;
});

type Step = [type: string, selector: string, init?: MouseEventInit];

function run(steps: Step[]) {
  for (const [type, selector, init] of steps)
    document.querySelector(selector)!.dispatchEvent(new MouseEvent(type, { bubbles: true, ...init }));
}

const press = (selector: string, init: MouseEventInit = {}): Step => [
  'mousedown',
  selector,
  { button: 0, buttons: 1, detail: 1, screenX: 100, screenY: 100, ...init },
];
const moveTo = (selector: string, x: number, init: MouseEventInit = {}): Step => [
  'mousemove',
  selector,
  { buttons: 1, screenX: x, screenY: 100, ...init },
];

describe('the drag region', () => {
  it('moves the window once the press on a marked element has travelled a few pixels', () => {
    run([press('header'), moveTo('header', 102), moveTo('main', 104), moveTo('main', 110)]);
    expect(calls).toEqual(['plugin:window|start_dragging']);
  });

  it.each<[string, Step[]]>([
    ['a press on a child of the region', [press('button'), moveTo('main', 120)]],
    ['a region marked "false"', [press('nav'), moveTo('main', 120)]],
    ['an unmarked element', [press('main'), moveTo('main', 120)]],
    ['another button', [press('header', { button: 2, buttons: 2 }), moveTo('main', 120, { buttons: 2 })]],
    ['the second press of a double-click', [press('header', { detail: 2 }), moveTo('main', 120)]],
    ['a move shorter than the threshold', [press('header'), moveTo('header', 103)]],
    ['a move after the button came up', [press('header'), ['mouseup', 'header'], moveTo('main', 120)]],
    [
      'a move without the button held',
      [press('header'), moveTo('main', 120, { buttons: 0 }), moveTo('main', 130)],
    ],
  ])('leaves the window where it is after %s', (_case, steps) => {
    run(steps);
    expect(calls).toEqual([]);
  });

  it('toggles maximise on a double-click of the region itself, not of its children', () => {
    run([['dblclick', 'button', { button: 0 }]]);
    expect(calls).toEqual([]);
    run([['dblclick', 'header', { button: 0 }]]);
    expect(calls).toEqual(['plugin:window|internal_toggle_maximize']);
  });
});
