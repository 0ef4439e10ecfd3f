import { beforeAll, describe, expect, it } from 'vitest';
import { runScript } from './runScript';
import source from './link-rule.js?raw';

const opened: unknown[] = [];

beforeAll(() => {
  const bridge = {
    invoke: (name: string, args: unknown) => {
      opened.push([name, args]);
      return Promise.resolve(null);
    },
  };
  (window as unknown as Record<symbol, unknown>)[Symbol.for('shell.bridge')] = bridge;
  runScript(source, {});
});

// Clicks `clicked` inside a body of `html`; answers whether the page's own handling was cancelled.
function click(html: string | (() => void), clicked = 'a'): boolean {
  if (typeof html === 'string') document.body.innerHTML = html;
  else html();
  opened.length = 0;
  let cancelled = false;
  const last = (e: Event) => {
    cancelled = e.defaultPrevented;
    e.preventDefault(); // the test page never navigates
  };
  window.addEventListener('click', last);
  document
    .querySelector(clicked)!
    .dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
  window.removeEventListener('click', last);
  return cancelled;
}

describe('the link rule', () => {
  it.each([
    ['https', '<a href="https://example.com/x" target="_blank">x</a>', 'https://example.com/x'],
    ['http', '<a href="http://example.com/" target="_blank">x</a>', 'http://example.com/'],
    ['mail', '<a href="mailto:a@example.com" target="_blank">x</a>', 'mailto:a@example.com'],
    ['phone', '<a href="tel:+4912345" target="_blank">x</a>', 'tel:+4912345'],
  ])('opens a new-window %s link in the system handler instead of the page', (_kind, html, address) => {
    expect(click(html)).toBe(true);
    expect(opened).toEqual([['plugin:shell|open', { path: address }]]);
  });

  it('counts a click inside a link as a click on it', () => {
    expect(click('<a href="https://example.com/" target="_blank"><span><b>deep</b></span></a>', 'b')).toBe(
      true,
    );
    expect(opened).toHaveLength(1);
  });

  it.each([
    ['in the same window', '<a href="https://example.com/" target="_self">x</a>', 'a'],
    ['without a target', '<a href="https://example.com/">x</a>', 'a'],
    ['of another scheme', '<a href="ftp://example.com/" target="_blank">x</a>', 'a'],
    ['without an address', '<a target="_blank">x</a>', 'a'],
    ['outside any link', '<p>text</p>', 'p'],
  ])('leaves a link %s to the page', (_kind, html, clicked) => {
    expect(click(html, clicked)).toBe(false);
    expect(opened).toEqual([]);
  });

  it('stops at the nearest link even where an outer one would qualify', () => {
    const nested = () => {
      document.body.innerHTML = '<a href="https://example.com/" target="_blank"></a>';
      const inner = Object.assign(document.createElement('a'), { href: 'ftp://x/', target: '_blank' });
      inner.innerHTML = '<i>x</i>';
      document.querySelector('a')!.append(inner);
    };
    expect(click(nested, 'i')).toBe(false);
    expect(opened).toEqual([]);
  });
});
