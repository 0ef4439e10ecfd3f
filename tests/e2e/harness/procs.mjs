// The program's processes as /proc shows them: the host's descendants by name, and CPU time spent.
import { readFileSync, readdirSync, realpathSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

export const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

/** pid, parent pid, name and CPU ticks (user + system) of one process; null when it has gone. */
export function processStat(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  } catch {
    return null;
  }
  // The name sits in parentheses and may hold blanks; the fields after it are plain.
  const open = text.indexOf('(');
  const close = text.lastIndexOf(')');
  const rest = text.slice(close + 2).split(' ');
  return {
    pid,
    name: text.slice(open + 1, close),
    ppid: Number(rest[1]),
    ticks: Number(rest[11]) + Number(rest[12]),
  };
}

/** Every process below `root` (not `root` itself). */
export function descendants(root) {
  const all = readdirSync('/proc')
    .filter((n) => /^\d+$/.test(n))
    .map((n) => processStat(Number(n)))
    .filter(Boolean);
  const found = [];
  const walk = (pid) => {
    for (const p of all)
      if (p.ppid === pid) {
        found.push(p);
        walk(p.pid);
      }
  };
  walk(root);
  return found;
}

/** The pids of the web processes that render the host's pages. */
export const webProcessPids = (hostPid) =>
  descendants(hostPid)
    .filter((p) => p.name.startsWith('WebKitWebProces'))
    .map((p) => p.pid);

const cmdline = (pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').slice(0, -1);
const homeOf = (pid) =>
  readFileSync(`/proc/${pid}/environ`, 'utf8')
    .split('\0')
    .find((l) => l.startsWith('HOME='));

/** The arguments a process was started with, its program first. */
export { cmdline };

/** Copies of `binary` running on `profile` (other tests may run the same binary at the same time). */
export const programsOn = (binary, profile) =>
  readdirSync('/proc')
    .filter((d) => /^\d+$/.test(d))
    .filter((d) => {
      try {
        return cmdline(d)[0] === realpathSync(binary) && homeOf(d) === `HOME=${profile.home}`;
      } catch {
        return false;
      }
    })
    .map(Number);
