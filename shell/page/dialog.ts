// Page side of the dialog plugin: native open and save pickers. Whatever the user picks becomes
// reachable through the file-system plugin and asset URLs for the rest of the run.
import { invoke } from './core';

export interface DialogFilter {
  name: string;
  /** Extensions without the dot, e.g. ["mp3", "wav"]; case is ignored. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  /** With `directory`: everything below the picked folder becomes reachable, not only its entries. */
  recursive?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

/** null when cancelled; a list of paths for `multiple`, else one path. */
export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions & { multiple?: false }): Promise<string | null>;
export function open(options?: OpenDialogOptions): Promise<string | string[] | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { ...options });
}

/** The chosen path (it may not exist yet), or null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { ...options });
}
