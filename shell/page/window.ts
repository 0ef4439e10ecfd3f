// Page side of the shell: the window the page lives in.
import { invoke } from './core';

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

export type Theme = 'light' | 'dark';

/** A handle on one window of the shell; its methods reject with a plain string when refused. */
export class Window {
  constructor(readonly label: string) {}

  private call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${command}`, { label: this.label, ...args });
  }

  show = () => this.call<void>('show');
  hide = () => this.call<void>('hide');
  minimize = () => this.call<void>('minimize');
  toggleMaximize = () => this.call<void>('toggle_maximize');
  /** The drag region's own double-click toggle. */
  internalToggleMaximize = () => this.call<void>('internal_toggle_maximize');
  /** Asks to close: the app's close hand-off decides what happens. */
  close = () => this.call<void>('close');
  /** Starts a window move from the main-button press in progress. */
  startDragging = () => this.call<void>('start_dragging');

  isMaximized = () => this.call<boolean>('is_maximized');
  isMinimized = () => this.call<boolean>('is_minimized');
  isFullscreen = () => this.call<boolean>('is_fullscreen');
  isVisible = () => this.call<boolean>('is_visible');
  isFocused = () => this.call<boolean>('is_focused');
  isDecorated = () => this.call<boolean>('is_decorated');
  isResizable = () => this.call<boolean>('is_resizable');
  isMaximizable = () => this.call<boolean>('is_maximizable');
  isMinimizable = () => this.call<boolean>('is_minimizable');
  isClosable = () => this.call<boolean>('is_closable');
  isEnabled = () => this.call<boolean>('is_enabled');
  isAlwaysOnTop = () => this.call<boolean>('is_always_on_top');
  title = () => this.call<string>('title');
  theme = () => this.call<Theme>('theme');
  scaleFactor = () => this.call<number>('scale_factor');
  innerSize = () => this.call<PhysicalSize>('inner_size');
  outerSize = () => this.call<PhysicalSize>('outer_size');
  currentMonitor = () => this.call<Monitor | null>('current_monitor');
  primaryMonitor = () => this.call<Monitor | null>('primary_monitor');
  availableMonitors = () => this.call<Monitor[]>('available_monitors');
  monitorFromPoint = (x: number, y: number) => this.call<Monitor | null>('monitor_from_point', { x, y });
}

/** The window of the calling page; the shell has the one window `main`. */
export function getCurrentWindow(): Window {
  return new Window('main');
}
