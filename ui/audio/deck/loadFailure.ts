// What the operator is told when a track cannot be played: which file, and why in plain words.
import { DECODE_FAILED } from '../decode';

/** The file's own name: the last part of a path or URL, percent-decoding undone where it can be. */
export function fileName(url: string): string {
  const last = url.split(/[/\\]/).filter(Boolean).pop() ?? url;
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

/** The deck's message for a track that gave no buffer, from the reader's or decoder's reason. */
export function loadFailureText(track: { title: string; url: string }, reason: string | undefined): string {
  const name = track.url ? fileName(track.url) : track.title;
  let why: string;
  if (!track.url) why = 'the track has no file';
  else if (reason === undefined || reason === '') why = 'the file could not be read or decoded';
  else if (reason === DECODE_FAILED) why = 'the file cannot be decoded (not audio, or damaged)';
  else why = reason;
  return `Cannot play "${name}": ${why}`;
}
