// A pad whose audio cannot be decoded plays through a media element, outside the mixer.
import { convertFileSrc, isShell } from '@shell/core';
import type { VoiceSettings } from './settings';

const UNCHANGED_PREFIXES = ['http', 'blob:', 'asset:'];

/** One media-element voice; `stop` may come before its address is ready, and then it never plays. */
export class FallbackVoice {
  private objectUrl: string | undefined;
  private stopped = false;

  constructor(
    readonly element: HTMLAudioElement,
    private readonly onEnded: () => void,
  ) {
    element.addEventListener('ended', () => {
      if (this.stopped) return;
      this.stopped = true;
      this.releaseUrl();
      this.onEnded();
    });
  }

  /**
   * Resolves the address, then loads and plays unless stopped meanwhile. A data URL goes through a blob, and
   * so does an asset URL inside the shell: the webview's media player cannot load the shell's own schemes.
   */
  start(source: string): void {
    let url = source;
    if (isShell() && !UNCHANGED_PREFIXES.some((p) => source.startsWith(p)) && !source.startsWith('data:'))
      url = convertFileSrc(source);
    if (url.startsWith('data:') || (isShell() && url.startsWith('asset:'))) {
      fetch(url)
        .then((r) => r.blob())
        .then(
          (blob) => {
            if (this.stopped) return;
            this.objectUrl = URL.createObjectURL(blob);
            this.play(this.objectUrl);
          },
          () => this.play(url),
        );
      return;
    }
    this.play(url);
  }

  stop(): void {
    if (this.stopped) return;
    this.stopped = true;
    const el = this.element;
    el.pause();
    if (el.hasAttribute('src')) {
      el.removeAttribute('src');
      el.load();
    }
    this.releaseUrl();
  }

  private play(url: string): void {
    if (this.stopped) return;
    const el = this.element;
    el.src = url;
    el.load();
    // An element that cannot play stays silent; its voice keeps showing until stopped.
    const played = el.play() as Promise<void> | undefined;
    played?.catch(() => undefined);
  }

  private releaseUrl(): void {
    if (this.objectUrl) URL.revokeObjectURL(this.objectUrl);
    this.objectUrl = undefined;
  }
}

export function createFallbackElement(s: VoiceSettings, loop: boolean): HTMLAudioElement {
  const el = new Audio();
  el.crossOrigin = 'anonymous';
  el.volume = s.volume;
  el.playbackRate = s.pitch;
  el.loop = loop;
  return el;
}
