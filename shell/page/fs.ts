// Page side of the file-system plugin. Paths outside the application data folder and this run's
// dialog picks reject with "forbidden path: <path>". Bytes travel as Uint8Array both ways.
import { invoke } from './core';

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  /** Milliseconds since the epoch. */
  mtime: number | null;
  atime: number | null;
  birthtime: number | null;
  readonly: boolean;
  mode: number;
}

export interface WriteFileOptions {
  append?: boolean;
  /** Create the file when it is missing (default true). */
  create?: boolean;
  /** Fail when the file exists. */
  createNew?: boolean;
}

export function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  return invoke<void>('plugin:fs|mkdir', { path, options });
}

export function writeFile(path: string, data: Uint8Array, options: WriteFileOptions = {}): Promise<void> {
  return invoke<void>('plugin:fs|write_file', { path, data, options });
}

export function writeTextFile(path: string, data: string, options: WriteFileOptions = {}): Promise<void> {
  return invoke<void>('plugin:fs|write_text_file', { path, data, options });
}

export function readFile(path: string): Promise<Uint8Array> {
  return invoke<Uint8Array>('plugin:fs|read_file', { path });
}

export function readTextFile(path: string): Promise<string> {
  return invoke<string>('plugin:fs|read_text_file', { path });
}

export function exists(path: string): Promise<boolean> {
  return invoke<boolean>('plugin:fs|exists', { path });
}

export function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>('plugin:fs|read_dir', { path });
}

export function stat(path: string): Promise<FileInfo> {
  return invoke<FileInfo>('plugin:fs|stat', { path });
}

/** Like stat, but a symbolic link is described itself rather than followed. */
export function lstat(path: string): Promise<FileInfo> {
  return invoke<FileInfo>('plugin:fs|lstat', { path });
}

export function remove(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  return invoke<void>('plugin:fs|remove', { path, options });
}

export function rename(oldPath: string, newPath: string): Promise<void> {
  return invoke<void>('plugin:fs|rename', { oldPath, newPath });
}

export function copyFile(fromPath: string, toPath: string): Promise<void> {
  return invoke<void>('plugin:fs|copy_file', { fromPath, toPath });
}

export function truncate(path: string, len = 0): Promise<void> {
  return invoke<void>('plugin:fs|truncate', { path, len });
}
