import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persisted } from './persist';

export interface LayoutState {
  leftCollapsed: boolean;
  rightCollapsed: boolean;
  /** Sidebar width in CSS pixels; the resizer keeps it within its limits, the store takes any number. */
  leftWidth: number;
}

// No actions: the resizer writes `leftWidth` through `setState`.
export const useLayout = create<LayoutState>()(
  persist(
    () => ({ leftCollapsed: false, rightCollapsed: false, leftWidth: 96 }),
    persisted<LayoutState>('halvix-layout-v2'),
  ),
);
