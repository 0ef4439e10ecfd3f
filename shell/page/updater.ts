// Page side of the updater plugin: look for an update, then download, verify and install it.
import { invoke } from './core';
import { listen } from './event';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

interface UpdateMetadata {
  rid: number;
  available: boolean;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string;
  rawJson: Record<string, unknown>;
}

/** How long the last download events may trail the command's answer. */
const EVENT_GRACE_MS = 1000;

let channelCount = 0;
function newChannel(): string {
  channelCount += 1;
  return `${Date.now().toString(36)}-${channelCount}-${Math.random().toString(36).slice(2, 10)}`;
}

async function withEvents(
  command: string,
  rid: number,
  onEvent?: (event: DownloadEvent) => void,
): Promise<void> {
  if (!onEvent) {
    await invoke(`plugin:updater|${command}`, { rid });
    return;
  }
  const channel = newChannel();
  let sawFinished: () => void = () => {};
  const finished = new Promise<void>((resolve) => (sawFinished = resolve));
  const unlisten = await listen<DownloadEvent>(`updater://progress/${channel}`, (e) => {
    onEvent(e.payload);
    if (e.payload.event === 'Finished') sawFinished();
  });
  try {
    await invoke(`plugin:updater|${command}`, { rid, channel });
    // Events travel apart from the answer: let the last of them reach the listener first.
    let timer: ReturnType<typeof setTimeout> | undefined;
    await Promise.race([
      finished,
      new Promise<void>((resolve) => (timer = setTimeout(resolve, EVENT_GRACE_MS))),
    ]);
    clearTimeout(timer);
  } finally {
    unlisten();
  }
}

export class Update {
  readonly available: boolean;
  readonly currentVersion: string;
  readonly version: string;
  readonly date?: string;
  readonly body: string;
  readonly rawJson: Record<string, unknown>;
  private readonly rid: number;

  constructor(meta: UpdateMetadata) {
    this.rid = meta.rid;
    this.available = meta.available;
    this.currentVersion = meta.currentVersion;
    this.version = meta.version;
    this.date = meta.date ?? undefined;
    this.body = meta.body;
    this.rawJson = meta.rawJson;
  }

  /** Downloads and verifies the package; `install` then puts it in place. */
  async download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    await withEvents('download', this.rid, onEvent);
  }

  async install(): Promise<void> {
    await invoke('plugin:updater|install', { rid: this.rid });
  }

  /** Downloads, verifies and installs the package; rejects with a plain text saying what failed. */
  async downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    await withEvents('download_and_install', this.rid, onEvent);
  }
}

/** Reads the configured manifest: an Update when it offers a newer version, else null. Rejects with a text. */
export async function check(): Promise<Update | null> {
  const meta = await invoke<UpdateMetadata | null>('plugin:updater|check');
  return meta ? new Update(meta) : null;
}
