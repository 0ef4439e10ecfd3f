// The deck's table of decoded tracks: first stored, first out, bounded by a count and by decoded bytes.

export const TRACK_CACHE_ENTRIES = 10;
// Two five-minute tracks at up to 48 kHz: the playing one and the next. A third (the one before) kept a
// crossfaded queue's web process at 1.1-1.2 GB at its peaks, with the deck's buffers and the page itself.
export const TRACK_CACHE_BYTES = 224 * 1024 * 1024;

/** The decoded size of a buffer: four bytes per sample per channel. */
export const decodedBytes = (buffer: Pick<AudioBuffer, 'length' | 'numberOfChannels'>): number =>
  buffer.length * buffer.numberOfChannels * 4;

export class TrackCache<B extends Pick<AudioBuffer, 'length' | 'numberOfChannels'> = AudioBuffer> {
  private readonly entries = new Map<string, B>();
  private bytes = 0;

  constructor(
    private readonly maxEntries = TRACK_CACHE_ENTRIES,
    private readonly maxBytes = TRACK_CACHE_BYTES,
  ) {}

  /** Reading does not change the order. */
  get(source: string): B | undefined {
    return this.entries.get(source);
  }

  /**
   * Stores a buffer; a source already present keeps its place. The oldest go until both limits hold, but
   * never the entry just stored, so a track over the byte budget stays alone.
   */
  set(source: string, buffer: B): void {
    const old = this.entries.get(source);
    if (old) this.bytes -= decodedBytes(old);
    this.entries.set(source, buffer);
    this.bytes += decodedBytes(buffer);
    for (const [key, value] of this.entries) {
      if (this.entries.size <= this.maxEntries && this.bytes <= this.maxBytes) break;
      if (key === source) continue;
      this.entries.delete(key);
      this.bytes -= decodedBytes(value);
    }
  }

  get size(): number {
    return this.entries.size;
  }

  get byteSize(): number {
    return this.bytes;
  }

  keys(): string[] {
    return [...this.entries.keys()];
  }
}
