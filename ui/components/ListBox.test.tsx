import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ListBox } from './ListBox';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const FRUIT = ['Apple', 'Apricot', 'Banana', 'Blueberry', 'Cherry'].map((label) => ({
  value: label.toLowerCase(),
  label,
}));

function setup(start: string | null = 'banana', placeholder?: string) {
  const changes: string[] = [];
  function Host() {
    const [value, setValue] = useState(start);
    return (
      <div>
        <p>outside</p>
        <ListBox
          label="Fruit"
          value={value}
          placeholder={placeholder}
          options={FRUIT}
          onChange={(v) => {
            changes.push(v);
            setValue(v);
          }}
        />
      </div>
    );
  }
  const view = render(<Host />);
  const button = () => screen.getByRole('combobox', { name: 'Fruit' });
  const list = () => screen.queryByRole('listbox', { name: 'Fruit' });
  const active = () => {
    const id = list()?.getAttribute('aria-activedescendant');
    return id ? document.getElementById(id)?.textContent : undefined;
  };
  const key = (k: string, at?: number) => {
    const event = createEvent.keyDown(document.activeElement!, { key: k });
    if (at !== undefined) Object.defineProperty(event, 'timeStamp', { value: at });
    fireEvent(document.activeElement!, event);
  };
  return { changes, button, list, active, key, view };
}

describe('ListBox', () => {
  it('opens on a click with the choice marked and active, and takes a clicked option', () => {
    const { button, list, active, changes } = setup();
    expect(button().textContent).toBe('Banana');
    expect(button().getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(button());
    expect(button().getAttribute('aria-expanded')).toBe('true');
    expect(document.activeElement).toBe(list());
    expect(active()).toBe('Banana');
    const options = screen.getAllByRole('option');
    expect(options.map((o) => o.getAttribute('aria-selected'))).toEqual([
      'false',
      'false',
      'true',
      'false',
      'false',
    ]);
    fireEvent.click(screen.getByRole('option', { name: 'Cherry' }));
    expect(changes).toEqual(['cherry']);
    expect(list()).toBeNull();
    expect(button().textContent).toBe('Cherry');
    expect(document.activeElement).toBe(button());
  });

  it.each([
    ['ArrowDown', 'Blueberry'],
    ['ArrowUp', 'Apricot'],
    ['Home', 'Apple'],
    ['End', 'Cherry'],
    ['PageDown', 'Cherry'],
    ['PageUp', 'Apple'],
    ['c', 'Cherry'],
    ['b', 'Blueberry'],
  ])('%s in the open list makes %s active; Enter takes it', (k, expected) => {
    const { button, active, key, changes } = setup();
    fireEvent.click(button());
    key(k);
    expect(active()).toBe(expected);
    key('Enter');
    expect(changes).toEqual([expected.toLowerCase()]);
    expect(document.activeElement).toBe(button());
  });

  it('holds at the ends, and Space takes the active option', () => {
    const { button, active, key, changes } = setup('cherry');
    fireEvent.click(button());
    key('ArrowDown');
    expect(active()).toBe('Cherry');
    key('Home');
    key('ArrowUp');
    expect(active()).toBe('Apple');
    key(' ');
    expect(changes).toEqual(['apple']);
  });

  it('types ahead: a word finds its option, the same letter again steps on, a pause starts afresh', () => {
    const { button, active, key } = setup('cherry');
    fireEvent.click(button());
    key('a', 1000);
    expect(active()).toBe('Apple');
    key('a', 1100);
    expect(active()).toBe('Apricot');
    key('b', 2000);
    key('l', 2100);
    expect(active()).toBe('Blueberry');
    key('z', 3000);
    expect(active()).toBe('Blueberry');
  });

  it.each(['Escape', 'Tab'])('%s closes without a change, focus back on the button', (k) => {
    const { button, list, key, changes } = setup();
    fireEvent.click(button());
    key('ArrowDown');
    key(k);
    expect(list()).toBeNull();
    expect(changes).toEqual([]);
    expect(button().textContent).toBe('Banana');
    expect(document.activeElement).toBe(button());
  });

  it('keeps its keys from the page: Escape in the list reaches no handler outside it', () => {
    const { button, key } = setup();
    const outside = vi.fn();
    document.addEventListener('keydown', outside);
    fireEvent.click(button());
    key('Escape');
    document.removeEventListener('keydown', outside);
    expect(outside).not.toHaveBeenCalled();
  });

  it.each([
    ['ArrowDown', 'Banana'],
    ['End', 'Cherry'],
    ['a', 'Apple'],
  ])('%s on the closed button opens the list at %s without choosing', (k, expected) => {
    const { button, active, key, changes } = setup();
    button().focus();
    key(k);
    expect(active()).toBe(expected);
    expect(changes).toEqual([]);
  });

  it('choosing what is chosen changes nothing; the placeholder shows while nothing is', () => {
    const { button, changes } = setup(null, 'Pick a fruit…');
    expect(button().textContent).toBe('Pick a fruit…');
    fireEvent.click(button());
    fireEvent.click(screen.getByRole('option', { name: 'Apple' }));
    fireEvent.click(button());
    fireEvent.click(screen.getByRole('option', { name: 'Apple' }));
    expect(changes).toEqual(['apple']);
  });

  it('closes on a press outside, a click of its button, a new window size, focus elsewhere and with its element', () => {
    const { button, list, view } = setup();
    fireEvent.click(button());
    fireEvent.mouseDown(screen.getByText('outside'));
    expect(list()).toBeNull();
    fireEvent.click(button());
    fireEvent.click(button());
    expect(list()).toBeNull();
    fireEvent.click(button());
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(list()).toBeNull();
    fireEvent.click(button());
    act(() =>
      screen.getByText('outside').parentElement!.appendChild(document.createElement('input')).focus(),
    );
    expect(list()).toBeNull();
    fireEvent.click(button());
    view.unmount();
    expect(document.querySelector('[role="listbox"]')).toBeNull();
  });

  it('closes on a scroll that moves its button, and stays open on one that leaves it where it was', () => {
    // A view's scroll event comes a frame late: a tab change that clamped its scroll reports it after the
    // list has opened, with the button where it was.
    let top = 100;
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(
      () => ({ top, bottom: top + 28, left: 10, right: 110, width: 100, height: 28 }) as DOMRect,
    );
    const { button, list } = setup();
    const scroll = () =>
      act(() => {
        screen.getByText('outside').dispatchEvent(new Event('scroll'));
      });
    fireEvent.click(button());
    scroll();
    expect(list()).not.toBeNull();
    top = 60;
    scroll();
    expect(list()).toBeNull();
  });

  it('opens upwards near the foot of the window and stays inside it', () => {
    // jsdom lays nothing out: the button sits 40 px above the foot of the 768 px window, the list is
    // 200 x 150 px where its style puts it.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      if (this.getAttribute('role') === 'combobox')
        return { top: 700, bottom: 728, left: 900, right: 1000, width: 100, height: 28 } as DOMRect;
      const top = parseFloat(this.style.top) || 0;
      const left = parseFloat(this.style.left) || 0;
      return { top, left, width: 200, height: 150, bottom: top + 150, right: left + 200 } as DOMRect;
    });
    const { button, list } = setup();
    fireEvent.click(button());
    const style = list()!.style;
    expect([style.top, style.left, style.minWidth]).toEqual(['546px', '820px', '100px']);
  });
});
