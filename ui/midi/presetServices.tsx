// The preset file operations on the page: the shell's dialogs and file system, the store and the dialog host.
import { useDialog } from '../app/Dialog';
import { useMidi } from '../store/midi';
import type { PresetServices } from './presets';

const report = (title: string, text: string) =>
  useDialog.getState().show({ title, content: <p className="text-sm text-slate-300 break-all">{text}</p> });

export const pagePresetServices: PresetServices = {
  save: async (options) => (await import('@shell/dialog')).save(options),
  open: async (options) => (await import('@shell/dialog')).open(options),
  fileSize: async (path) => (await (await import('@shell/fs')).stat(path)).size,
  readText: async (path) => (await import('@shell/fs')).readTextFile(path),
  writeText: async (path, text) => (await import('@shell/fs')).writeTextFile(path, text),
  bindings: () => useMidi.getState().bindings,
  setAllBindings: (bindings) => useMidi.getState().setAllBindings(bindings),
  report,
};
