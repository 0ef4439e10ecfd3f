import { cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Knob } from './Knob';
import { TickSlider } from './TickSlider';

afterEach(cleanup);

const dialOf = (container: HTMLElement) => container.querySelector('.cursor-ns-resize') as HTMLElement;

describe('Knob', () => {
  it('reports values from the distance dragged, relative to the press, and stops on release', () => {
    const onChange = vi.fn();
    const { container } = render(<Knob value={0.2} min={0} max={1} onChange={onChange} />);
    fireEvent.mouseDown(dialOf(container), { clientY: 300 });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.mouseMove(window, { clientY: 270 });
    fireEvent.mouseMove(window, { clientY: 100 }); // far above: the end
    fireEvent.mouseMove(window, { clientY: 315 }); // below the press point
    fireEvent.mouseUp(window);
    fireEvent.mouseMove(window, { clientY: 0 });
    expect(onChange.mock.calls.map(([v]) => v)).toEqual([0.4, 1, 0.1]);
  });

  it('keeps the drag origin when the value changes from outside', () => {
    function Host() {
      const [v, setV] = useState(0);
      return <Knob value={v} min={0} max={100} step={1} onChange={setV} format={(x) => `${x}`} />;
    }
    const { container } = render(<Host />);
    fireEvent.mouseDown(dialOf(container), { clientY: 400 });
    fireEvent.mouseMove(window, { clientY: 325 });
    fireEvent.mouseMove(window, { clientY: 370 });
    expect(container.textContent).toBe('20');
  });

  it('removes its window listeners when removed while dragging', () => {
    const onChange = vi.fn();
    const { container, unmount } = render(<Knob value={0} min={0} max={1} onChange={onChange} />);
    fireEvent.mouseDown(dialOf(container), { clientY: 300 });
    unmount();
    fireEvent.mouseMove(window, { clientY: 200 });
    expect(onChange).not.toHaveBeenCalled();
  });

  it.each([
    [29, '10', 'w-[120%]', 'w-[2.5px]'],
    [30, '6', 'w-[130%]', 'w-1'],
  ])('size %s: stroke %s, drawing %s, dot %s', (size, stroke, drawing, dot) => {
    const { container } = render(<Knob value={0} min={0} max={1} size={size} onChange={() => {}} />);
    expect(container.querySelector('circle')!.getAttribute('stroke-width')).toBe(stroke);
    expect(container.querySelector('svg')!.getAttribute('class')).toContain(drawing);
    expect(container.querySelector('[data-part="rotor"] > div')!.className).toContain(dot);
    expect(dialOf(container).style.width).toBe(`${size}px`);
  });

  it.each([
    [0, '197.92', 'rotate(-135deg)'],
    [0.5, '98.96', 'rotate(0deg)'],
    [1, '0', 'rotate(135deg)'],
  ])('value %s: arc offset %s, pointer %s', (value, offset, turn) => {
    const { container } = render(<Knob value={value} min={0} max={1} onChange={() => {}} />);
    const arc = container.querySelector('[data-part="value-arc"]')!;
    expect(Number(arc.getAttribute('stroke-dashoffset'))).toBeCloseTo(Number(offset), 2);
    expect((container.querySelector('[data-part="rotor"]') as HTMLElement).style.transform).toBe(turn);
  });

  it('draws and drags an empty range without dividing by zero', () => {
    const onChange = vi.fn();
    const { container } = render(<Knob value={5} min={5} max={5} onChange={onChange} />);
    expect(container.querySelector('[data-part="value-arc"]')!.getAttribute('stroke-dashoffset')).toMatch(
      /^197\.9/,
    );
    expect(container.innerHTML).not.toContain('NaN');
    fireEvent.mouseDown(dialOf(container), { clientY: 300 });
    fireEvent.mouseMove(window, { clientY: 200 });
    expect(onChange).toHaveBeenCalledWith(5);
  });

  it.each([
    [{}, ['0.3']],
    [{ format: () => null }, null],
    [{ format: () => '' }, null],
    [{ label: 'Start', format: () => undefined }, ['Start']],
    [{ label: 'Start', format: (v: number) => `${v.toFixed(1)}s` }, ['Start', '0.3s']],
  ])('text column for %j', (props, texts) => {
    const { container } = render(<Knob value={0.25} min={0} max={1} onChange={() => {}} {...props} />);
    const column = container.querySelector('.select-none');
    expect(column ? [...column.children].map((c) => c.textContent) : null).toEqual(texts);
  });

  it('calls onDoubleClick', () => {
    const onDoubleClick = vi.fn();
    const { container } = render(
      <Knob value={0} min={0} max={1} onChange={() => {}} onDoubleClick={onDoubleClick} />,
    );
    fireEvent.doubleClick(dialOf(container));
    expect(onDoubleClick).toHaveBeenCalledOnce();
  });
});

describe('TickSlider', () => {
  it.each([
    [0, 0, 100, 'calc(0% - 0px)'],
    [50, 0, 100, 'calc(50% - 10px)'],
    [100, 0, 100, 'calc(100% - 20px)'],
    [0, -100, 100, 'calc(50% - 10px)'],
    [7, 7, 7, 'calc(0% - 0px)'],
  ])('value %s in %s..%s puts the handle at %s', (value, min, max, offset) => {
    const { container } = render(<TickSlider value={value} min={min} max={max} onChange={() => {}} />);
    expect((container.querySelector('[data-part="handle"]') as HTMLElement).style.left).toBe(offset);
    expect((container.querySelector('[data-part="fill"]') as HTMLElement).style.width).toBe(offset);
  });

  it('reports the input value as a number and passes other props on', () => {
    const onChange = vi.fn();
    const { container } = render(
      <TickSlider
        value={10}
        min={0}
        max={90}
        onChange={onChange}
        aria-label="Ducking"
        accent="cyan"
        className="mt-1"
      />,
    );
    const input = container.querySelector('input')!;
    expect([input.min, input.max, input.step, input.value]).toEqual(['0', '90', '1', '10']);
    expect(input.getAttribute('aria-label')).toBe('Ducking');
    expect(input.className).toContain('accent-cyan-accent');
    expect((container.firstChild as HTMLElement).className).toBe('flex items-center gap-2 w-full mt-1');
    fireEvent.change(input, { target: { value: '42' } });
    expect(onChange).toHaveBeenCalledWith(42);
    expect(container.querySelectorAll('.flex-col.justify-between')).toHaveLength(11);
  });

  it('shows the value only when asked', () => {
    const { container, rerender } = render(<TickSlider value={3} min={0} max={5} onChange={() => {}} />);
    expect(container.querySelector('.font-mono')).toBeNull();
    rerender(<TickSlider value={3} min={0} max={5} onChange={() => {}} showValue />);
    expect(container.querySelector('.font-mono')!.textContent).toBe('3');
    rerender(
      <TickSlider value={3} min={0} max={5} onChange={() => {}} showValue formatValue={(v) => `${v} dB`} />,
    );
    expect(container.querySelector('.font-mono')!.textContent).toBe('3 dB');
  });
});
