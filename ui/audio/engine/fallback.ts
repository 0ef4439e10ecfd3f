// A pad whose audio cannot be decoded plays through a media element, outside the mixer.
import { convertFileSrc } from '@shell/core';
import { isNativeRuntime } from '../../app/bridge';
import type { VoiceSettings } from './settings';

const UNCHANGED_PREFIXES = ['http', 'blob:', 'asset:'];

const MEDIA_ERRORS: Record<number, string> = {
  2: 'the file could not be read',
  3: 'the audio could not be decoded',
  4: 'the file is missing or its format is not supported',
};

/** Why an element cannot play, in words for the operator. */
export function mediaErrorText(error: { code?: number; message?: string } | null | undefined): string {
  return MEDIA_ERRORS[error?.code ?? 0] ?? (error?.message || 'the audio could not be played');
}

/**
 * One media-element voice; `stop` may come before its address is ready, and then it never plays. An
 * element that cannot play ends the voice through `onFailed` with the reason, instead of sounding for ever.
 */
export class FallbackVoice {
  private objectUrl: string | undefined;
  private stopped = false;

  constructor(
    readonly element: HTMLAudioElement,
    private readonly onEnded: () => void,
    private readonly onFailed: (reason: string) => void = onEnded,
  ) {
    element.addEventListener('ended', () => this.finish(() => this.onEnded()));
    element.addEventListener('error', () => {
      const reason = mediaErrorText(element.error);
      this.finish(() => this.onFailed(reason));
    });
  }

  /**
   * Resolves the address, then loads and plays unless stopped meanwhile. A data URL goes through a blob, and
   * so does an asset URL inside the shell: the webview's media player cannot load the shell's own schemes.
   */
  start(source: string): void {
    let url = source;
    if (
      isNativeRuntime() &&
      !UNCHANGED_PREFIXES.some((p) => source.startsWith(p)) &&
      !source.startsWith('data:')
    )
      url = convertFileSrc(source);
    if (url.startsWith('data:') || (isNativeRuntime() && url.startsWith('asset:'))) {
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

  /** Stops for good; its end is never reported. */
  dispose(): void {
    this.stop();
  }

  private play(url: string): void {
    if (this.stopped) return;
    const el = this.element;
    el.src = url;
    el.load();
    const played = el.play() as Promise<void> | undefined;
    played?.catch((error: unknown) => {
      // A stop interrupts the play with an abort of its own; anything else means it cannot play.
      const reason =
        error instanceof DOMException && error.name === 'NotAllowedError'
          ? 'the webview does not allow it to play'
          : mediaErrorText(el.error ?? (error as { message?: string }));
      this.finish(() => this.onFailed(reason));
    });
  }

  private finish(report: () => void): void {
    if (this.stopped) return;
    this.stopped = true;
    this.releaseUrl();
    report();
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
