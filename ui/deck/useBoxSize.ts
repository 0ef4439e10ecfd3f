// The measured drawing size of a waveform's box: 800 wide and the given height until measured, then at
// least 100 by 30.
import { useEffect, useState, type RefObject } from 'react';

export function useBoxSize(box: RefObject<HTMLElement | null>, height: number): { w: number; h: number } {
  const [size, setSize] = useState<{ w: number; h: number } | null>(null);
  useEffect(() => {
    const el = box.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const measure = () => {
      const rect = el.getBoundingClientRect();
      const w = Math.max(100, Math.round(rect.width));
      const h = Math.max(30, Math.round(rect.height));
      setSize((was) => (was && was.w === w && was.h === h ? was : { w, h }));
    };
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [box]);
  return size ?? { w: 800, h: height };
}
