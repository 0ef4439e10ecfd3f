import { describe, expect, it } from 'vitest';
import type { KeyBinding } from '../store/shortcuts';
import { createKeyboard } from './keyboard';

const bind = (key: string, action: string): KeyBinding => ({
  id: action,
  action: action as KeyBinding['action'],
  key,
});

function keys() {
  const log: string[] = [];
  const keyboard = createKeyboard({
    dispatch: (a) => void log.push(`dispatch ${a}`),
    release: (a) => void log.push(`release ${a}`),
    bindings: () => [
      bind('', 'next'),
      bind('m', 'music_mute'),
      bind('5', 'stop'),
      bind('ArrowRight', 'pad_2'),
      bind('q', 'pad_3'),
    ],
    setView: (v) => void log.push(`view ${v}`),
  });
  const press = (key: string, init: KeyboardEventInit = {}, target: Element = document.body) => {
    const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...init });
    Object.defineProperty(event, 'target', { value: target });
    keyboard.keyDown(event);
    return event.defaultPrevented;
  };
  const lift = (key: string) => keyboard.keyUp(new KeyboardEvent('keyup', { key }));
  return { log, press, lift };
}

function element(html: string): Element {
  document.body.innerHTML = html;
  return document.body.querySelector('[data-t]')!;
}

describe('keyboard', () => {
  it.each([
    ['a text field', '<input data-t>'],
    ['a slider', '<input type="range" data-t>'],
    ['a colour picker', '<input type="color" data-t>'],
    ['a text area', '<textarea data-t></textarea>'],
    ['a select', '<select data-t></select>'],
    ['an opened list', '<div role="listbox"><div role="option" data-t></div></div>'],
    ['editable text', '<div contenteditable="true"><b data-t>x</b></div>'],
  ])('a key in %s is its own', (_name, html) => {
    const k = keys();
    expect(k.press('m', {}, element(html))).toBe(false);
    expect(k.press('2', { ctrlKey: true }, element(html))).toBe(false);
    expect(k.log).toEqual([]);
  });

  it('a closed list box keeps its letters and arrows; Ctrl and Cmd keys reach the page from it', () => {
    const k = keys();
    const list = element('<button role="combobox" data-t></button>');
    for (const key of ['m', 'q', 'ArrowRight']) expect(k.press(key, {}, list)).toBe(false);
    expect(k.press('2', { ctrlKey: true }, list)).toBe(true);
    expect(k.press('m', { ctrlKey: true }, list)).toBe(true);
    expect(k.log).toEqual(['view pads', 'dispatch music_mute']);
  });

  it.each([
    [{ key: '1', ctrlKey: true }, 'view library'],
    [{ key: '2', metaKey: true }, 'view pads'],
    [{ key: '3', ctrlKey: true }, 'view scenes'],
    [{ key: '4', ctrlKey: true }, 'view settings'],
    [{ key: ',', ctrlKey: true }, 'view settings'],
    [{ key: '5', ctrlKey: true }, 'dispatch stop'],
    [{ key: 'm', ctrlKey: true }, 'dispatch music_mute'],
    [{ key: 'ArrowRight' }, 'dispatch bank_next'],
    [{ key: 'ArrowLeft', ctrlKey: true }, 'dispatch bank_prev'],
  ])('%o gives %s, its default prevented', ({ key, ...init }, effect) => {
    const k = keys();
    expect(k.press(key, init)).toBe(true);
    expect(k.log).toEqual([effect]);
  });

  it('a key matches exactly, once per press; an unbound key keeps its default', () => {
    const k = keys();
    expect(k.press('M')).toBe(false);
    expect(k.press('m', { repeat: true })).toBe(false);
    expect(k.press('Unidentified')).toBe(false);
    expect(k.log).toEqual([]);
  });

  it("a pad key's release lets its position go once; other releases do nothing", () => {
    const k = keys();
    k.press('q');
    k.lift('q');
    k.lift('q');
    k.press('m');
    k.lift('m');
    expect(k.log).toEqual(['dispatch pad_3', 'release pad_3', 'dispatch music_mute']);
  });
});
