// The interface's version, from its own package manifest; the native configuration carries the same.
import manifest from '../package.json';

export const APP_VERSION: string = manifest.version;
