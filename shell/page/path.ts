// Page side of the shell's path module: per-user folders and string helpers on paths.
import { invoke } from './core';

export type BaseDirectory =
  | 'AppData'
  | 'AppLocalData'
  | 'AppConfig'
  | 'AppCache'
  | 'AppLog'
  | 'Audio'
  | 'Cache'
  | 'Config'
  | 'Data'
  | 'LocalData'
  | 'Desktop'
  | 'Document'
  | 'Download'
  | 'Executable'
  | 'Font'
  | 'Home'
  | 'Picture'
  | 'Public'
  | 'Resource'
  | 'Runtime'
  | 'Temp'
  | 'Template'
  | 'Video';

/** The folder `directory` names, with `path` joined below it when given. */
export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invoke<string>(
    'plugin:path|resolve_directory',
    path === undefined ? { directory } : { directory, path },
  );
}

/** The application data folder ($XDG_DATA_HOME/<identifier>); the file-system scope is rooted here. */
export const appDataDir = (): Promise<string> => resolveDirectory('AppData');
export const appLocalDataDir = (): Promise<string> => resolveDirectory('AppLocalData');
export const appConfigDir = (): Promise<string> => resolveDirectory('AppConfig');
export const appCacheDir = (): Promise<string> => resolveDirectory('AppCache');
export const appLogDir = (): Promise<string> => resolveDirectory('AppLog');
export const homeDir = (): Promise<string> => resolveDirectory('Home');
export const audioDir = (): Promise<string> => resolveDirectory('Audio');
export const documentDir = (): Promise<string> => resolveDirectory('Document');
export const downloadDir = (): Promise<string> => resolveDirectory('Download');
export const tempDir = (): Promise<string> => resolveDirectory('Temp');

/** Joins the parts and folds "." and ".." lexically. */
export function join(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|join', { paths });
}

/** Like join, made absolute against the program's working folder. */
export function resolve(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|resolve', { paths });
}

export function normalize(path: string): Promise<string> {
  return invoke<string>('plugin:path|normalize', { path });
}

export function dirname(path: string): Promise<string> {
  return invoke<string>('plugin:path|dirname', { path });
}

/** The extension without its dot; "" when there is none. */
export function extname(path: string): Promise<string> {
  return invoke<string>('plugin:path|extname', { path });
}

/** The last component, without `ext` when it ends in it. */
export function basename(path: string, ext?: string): Promise<string> {
  return invoke<string>('plugin:path|basename', ext === undefined ? { path } : { path, ext });
}

export function isAbsolute(path: string): Promise<boolean> {
  return invoke<boolean>('plugin:path|is_absolute', { path });
}
