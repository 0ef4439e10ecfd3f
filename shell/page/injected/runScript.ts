// Runs one of the shell's page scripts the way the shell does, as the body of a function, with the globals
// a test gives it (a fake bridge, fetch, window) in place of the page's own.
export function runScript(source: string, globals: Record<string, unknown>): void {
  const names = Object.keys(globals);
  new Function(...names, source)(...names.map((n) => globals[n]));
}
