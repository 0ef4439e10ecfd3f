// The interface's version, from its own package manifest; the native configuration carries the same.
// A named import, so the bundle carries the version and not the whole manifest.
import { version } from '../package.json';

export const APP_VERSION: string = version;

/** The program's icon: the name its desktop entry and the icon theme beside the program give it. */
export const APP_ICON = 'com.corvane.halvix';
