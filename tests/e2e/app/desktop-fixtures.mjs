// Desktop pieces for the window, notification and shell-open tests: the page's shell calls, pointer
// input through the X server, a stub notification service and a fake URL handler.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync, chmodSync, existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, waitFor } from '../harness/native.mjs';

/** Calls a shell command from the page; answers {ok, value} or {ok: false, error}. */
export function shellCall(app, name, args = {}) {
  return app.run(
    (n, a) =>
      window[Symbol.for('shell.bridge')].invoke(n, a).then(
        (value) => ({ ok: true, value: value ?? null }),
        (error) => ({ ok: false, error: String(error) }),
      ),
    name,
    args,
  );
}

const windowIds = new WeakMap();
/** The X id of the program's window, as the window manager lists it (found once per run). */
export async function windowId(desktop, app) {
  if (!windowIds.has(app)) {
    const id = await waitFor(
      async () => {
        const rows = (await desktop.exec('wmctrl', ['-lp'])).split('\n');
        const row = rows.find((r) => r.split(/\s+/)[2] === String(app.pid));
        return row && row.split(/\s+/)[0];
      },
      { what: 'the window in the window manager' },
    );
    windowIds.set(app, id);
  }
  return windowIds.get(app);
}

/**
 * Enters the workspace past the first-run welcome card. Its full-window backdrop blur makes frames,
 * and so pointer events, arrive hundreds of milliseconds late under software rendering.
 */
export async function enterWorkspace(app) {
  await app.run(() =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Enter Workspace'))?.click(),
  );
  await waitFor(
    () =>
      app.run(() => {
        const splash = document.querySelector('[data-splash="finished"]');
        // Finished, it no longer takes the pointer (however far its fade has come); the overlay is gone.
        return (
          !!splash &&
          getComputedStyle(splash).pointerEvents === 'none' &&
          !document.querySelector('[data-welcome]')
        );
      }),
    { what: 'the workspace past the splash and the welcome overlay', timeout: 30000 },
  );
}

/** Opens the page's list box named `name` and takes its option `value`, as clicks on the page. */
export async function chooseFrom(app, name, value) {
  const option = `[role="listbox"][aria-label="${name}"] [role="option"][data-value="${value}"]`;
  await app.run((n) => document.querySelector(`[role="combobox"][aria-label="${n}"]`).click(), name);
  await waitFor(() => app.run((o) => !!document.querySelector(o), option), { what: `the ${name} list` });
  await app.run((o) => document.querySelector(o).click(), option);
  await waitFor(() => app.run(() => !document.querySelector('[role="listbox"]')), { what: `${value} taken` });
}

/** The window's top-left corner on the screen (the window has no frame, so it is the page's origin). */
export async function windowPosition(desktop, app) {
  const out = await desktop.exec('xdotool', ['getwindowgeometry', await windowId(desktop, app)]);
  const m = out.match(/Position:\s*(-?\d+),(-?\d+)/);
  return { x: Number(m[1]), y: Number(m[2]) };
}

/** The screen point at the centre of the page element matching `selector`, plus `offset`. */
export async function screenPoint(desktop, app, selector, offset = { x: 0, y: 0 }) {
  const origin = await windowPosition(desktop, app);
  const r = await app.run((s) => {
    const b = document.querySelector(s).getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, selector);
  return { x: Math.round(origin.x + r.x + offset.x), y: Math.round(origin.y + r.y + offset.y) };
}

export async function pointerTo(desktop, { x, y }) {
  // Not --sync: it waits for ever when the pointer is there already.
  await desktop.exec('xdotool', ['mousemove', String(x), String(y)]);
  await sleep(50);
}

/**
 * Presses the main button at `from`, moves in small steps by (dx, dy) and releases. After the first
 * step it waits until the page has seen the movement (a busy page gets its pointer events late).
 */
export async function drag(desktop, from, dx, dy, steps = 10) {
  await pointerTo(desktop, from);
  await sleep(100);
  await desktop.exec('xdotool', ['mousedown', '1']);
  await sleep(100);
  for (let i = 1; i <= steps; i++) {
    const x = from.x + Math.round((dx * i) / steps);
    const y = from.y + Math.round((dy * i) / steps);
    await desktop.exec('xdotool', ['mousemove', String(x), String(y)]);
    await sleep(i === 1 ? 600 : 40);
  }
  await sleep(150);
  await desktop.exec('xdotool', ['mouseup', '1']);
  await sleep(300);
}

export async function clickAt(desktop, point, count = 1) {
  await pointerTo(desktop, point);
  await sleep(100);
  await desktop.exec('xdotool', ['click', '--repeat', String(count), '--delay', '60', '1']);
}

/**
 * Double-clicks at `point` until `seen()` holds. On a loaded machine xdotool can be descheduled
 * between the two clicks for longer than the double-click time, and the pair then arrives as two
 * single clicks; that is the harness being late, not the program, so the pair is sent again.
 */
export async function doubleClickAt(desktop, point, seen, { what = 'the double-click', attempts = 3 } = {}) {
  for (let i = 1; ; i++) {
    await clickAt(desktop, point, 2);
    try {
      return await waitFor(seen, { what, timeout: i < attempts ? 4000 : 10000 });
    } catch (e) {
      if (i >= attempts) throw e;
      await sleep(800);
    }
  }
}

/** _NET_WM_STATE of the window, as the window manager keeps it. */
export async function wmState(desktop, app) {
  return desktop.exec('xprop', ['-id', await windowId(desktop, app), '_NET_WM_STATE']);
}

// The stub takes the well-known name and logs each Notify call as one JSON line.
const notificationStub = `
import json, sys
from gi.repository import Gio, GLib
XML = '''<node><interface name="org.freedesktop.Notifications">
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
</interface></node>'''
log = open(sys.argv[1], 'a')
node = Gio.DBusNodeInfo.new_for_xml(XML)
def call(conn, sender, path, iface, method, params, invocation):
    if method == 'Notify':
        app, _, icon, title, body, _, _, _ = params.unpack()
        call = {'app': app, 'title': title, 'body': body}
        if icon: call['icon'] = icon
        log.write(json.dumps(call) + '\\n'); log.flush()
        invocation.return_value(GLib.Variant('(u)', (1,)))
    else:
        invocation.return_value(GLib.Variant('(ssss)', ('stub', 'test', '1', '1.2')))
def acquired(conn, name):
    conn.register_object('/org/freedesktop/Notifications', node.interfaces[0], call, None, None)
def owned(conn, name):
    print('ready', flush=True)
Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications', Gio.BusNameOwnerFlags.NONE, acquired, owned, None)
GLib.MainLoop().run()
`;

/**
 * Starts the stub notification service on the desktop's session bus; answers {calls(), stop()}, each call
 * {app, title, body} and `icon` when one was given.
 */
export async function startNotificationStub(desktop) {
  const logFile = join(desktop.root, `notifications-${Date.now()}.jsonl`);
  writeFileSync(logFile, '');
  // Debian's interpreter, where python3-gi lives.
  const child = spawn('/usr/bin/python3', ['-c', notificationStub, logFile], {
    env: desktop.env,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (out += d));
  await waitFor(() => out.includes('ready'), { what: 'the notification stub', timeout: 10000 }).catch((e) => {
    throw new Error(e.message + ' ' + out);
  });
  return {
    calls: () =>
      readFileSync(logFile, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((l) => JSON.parse(l)),
    async stop() {
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        /* gone */
      }
      await sleep(100);
    },
  };
}

/**
 * Registers a fake handler for https:, http: and mailto: addresses in the profile's XDG folders; it writes
 * each address it is given to a file. Answers {opened()}.
 */
export function installFakeHandler(profile) {
  const apps = join(profile.dataHome, 'applications');
  mkdirSync(apps, { recursive: true });
  const logFile = join(profile.home, 'opened.txt');
  const script = join(profile.home, 'fake-browser');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> "${logFile}"\n`);
  chmodSync(script, 0o755);
  const types = [
    'x-scheme-handler/https',
    'x-scheme-handler/http',
    'x-scheme-handler/mailto',
    'x-scheme-handler/ftp',
  ];
  writeFileSync(
    join(apps, 'fake-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=${script} %u\nMimeType=${types.join(';')};\nNoDisplay=true\n`,
  );
  writeFileSync(
    join(profile.configHome, 'mimeapps.list'),
    `[Default Applications]\n${types.map((t) => `${t}=fake-browser.desktop`).join('\n')}\n`,
  );
  return {
    opened: () => (existsSync(logFile) ? readFileSync(logFile, 'utf8').split('\n').filter(Boolean) : []),
  };
}

const dragSource = fileURLToPath(new URL('./file-drag-source.py', import.meta.url));

/**
 * Drops files on the screen point `to` the way a file manager does: a real GTK 4 window offers them as
 * text/uri-list, and the pointer drags from it to `to` over X (XDND). `items` are paths (or URIs, offered
 * as they are); with `{ text }` plain text is dragged instead, with `{ link }` a link as from a browser.
 * With `{ away: true }` the pointer goes back to the source after hovering `to` and lets go there, so
 * nothing is dropped. Needs no WebDriver. Answers how the source saw the drag end: "drag-end" (dropped)
 * or "drag-cancel <reason>".
 */
export async function dropFiles(desktop, items, to, { text, link, away = false, hold = 600 } = {}) {
  const what = text !== undefined ? ['--text', text] : link !== undefined ? ['--link', link] : [];
  const args = [dragSource, ...what, ...items];
  const source = spawn('/usr/bin/python3', args, { env: desktop.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  source.stdout.on('data', (d) => (said += d));
  source.stderr.on('data', () => {});
  const x = (...a) => desktop.exec('xdotool', a.map(String));
  try {
    await waitFor(() => said.includes('ready'), { what: 'the drag source window' });
    const id = await waitFor(
      async () =>
        (await x('search', '--onlyvisible', '--pid', source.pid).catch(() => '')).trim().split('\n').pop(),
      { what: 'the drag source window id' },
    );
    // Out of the way of the target: the other half of the screen, near its bottom.
    const [width, height] = (await x('getdisplaygeometry')).trim().split(/\s+/).map(Number);
    await x('windowmove', id, to.x > width / 2 ? 20 : width - 220, height - 230);
    await sleep(300);
    const [, sx, sy] = (await x('getwindowgeometry', id)).match(/Position:\s*(-?\d+),(-?\d+)/).map(Number);
    const from = { x: sx + 80, y: sy + 80 };
    await x('mousemove', from.x, from.y);
    await sleep(200);
    await x('mousedown', 1);
    await sleep(200);
    const steps = 20;
    const at = (a, b, i) => a + Math.round(((b - a) * i) / steps);
    for (let i = 1; i <= steps; i++) {
      await x('mousemove', at(from.x, to.x, i), at(from.y, to.y, i));
      await sleep(50);
    }
    // A few small moves over the target, so that it sees motion once the drag has entered.
    for (const d of [1, 2, 0]) {
      await sleep(hold / 3);
      await x('mousemove', to.x + d, to.y + d);
    }
    await sleep(hold / 3);
    if (away) {
      for (let i = 1; i <= steps; i++) {
        await x('mousemove', at(to.x, from.x, i), at(to.y, from.y, i));
        await sleep(50);
      }
      await sleep(hold / 3);
    }
    await x('mouseup', 1);
    await waitFor(() => /drag-(end|cancel)/.test(said), { what: 'the drag to end', timeout: 10000 });
    return said.match(/drag-(end|cancel[^\n]*)/)[0];
  } finally {
    source.kill('SIGTERM');
  }
}
