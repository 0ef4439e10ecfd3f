// Canvas drawings hold resolved colours: they redraw when the theme on the root element changes.
import { useEffect, useState } from 'react';

/**
 * A number that changes once the root element's theme classes or inline colours have changed, after the
 * change (an effect that draws in theme colours, keyed on it, reads the new ones).
 */
export function useThemeStamp(): number {
  const [stamp, setStamp] = useState(0);
  useEffect(() => {
    const observer = new MutationObserver(() => setStamp((n) => n + 1));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['class', 'style'] });
    return () => observer.disconnect();
  }, []);
  return stamp;
}
