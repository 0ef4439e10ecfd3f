// What a failed update check means. The native updater says "failed to fetch … cannot be reached" when
// no connection to the server could be made (no network, no such host, a refused port) and
// "… (404 Not Found)" when the server answered but has no manifest: only the second means "nothing new".

const UNREACHABLE = /failed to fetch|cannot be reached/i;
const NOTHING_PUBLISHED = /\b404\b|Not Found/;

/** True when the check's failure only says that no manifest is published: the program is up to date. */
export function nothingPublished(text: string): boolean {
  return !UNREACHABLE.test(text) && NOTHING_PUBLISHED.test(text);
}
