// MIDI in the real program, through the shell's test backend: SHELL_TEST_MIDI names a folder whose `ports`
// lists the ports present at the grant, whose FIFO `in` plugs, unplugs and plays, and whose `out` gets what
// the page sends. Without it the sequencer is used; this machine has none, so no devices are listed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, constants, existsSync, mkdtempSync, openSync, readFileSync, rmSync, writeSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, startDesktop, waitFor } from '../harness/native.mjs';

let desktop;
let folder;

before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const testFolder = (ports) => {
  folder = mkdtempSync(join(tmpdir(), 'halvix-midi-'));
  writeFileSync(join(folder, 'ports'), ports);
  return folder;
};
// Never blocks: with no reader (the program has not opened the FIFO) it throws instead of hanging the test.
const feed = (line) => {
  const fd = openSync(join(folder, 'in'), constants.O_WRONLY | constants.O_NONBLOCK);
  try {
    writeSync(fd, line + '\n');
  } finally {
    closeSync(fd);
  }
};
const sentLines = () => (existsSync(join(folder, 'out')) ? readFileSync(join(folder, 'out'), 'utf8') : '');

test('Web MIDI in the page: ports, hot-plug, messages and sends through the test backend', async () => {
  const app = await launchApp(desktop, { env: { SHELL_TEST_MIDI: testFolder('pad in Pad Board\npad out Pad Board\n') } });
  try {
    await app.ready();
    const granted = await app.run(async () => {
      const access = await navigator.requestMIDIAccess();
      window.__midiSeen = [];
      access.onstatechange = (e) => window.__midiSeen.push(`${e.port.type} ${e.port.name} ${e.port.state}`);
      const listen = (port) =>
        (port.onmidimessage = (e) => window.__midiSeen.push(`${port.name}: ${[...e.data].join(' ')}`));
      access.inputs.forEach(listen);
      window.__midiAccess = access;
      window.__midiListen = listen;
      return {
        inputs: [...access.inputs.values()].map((p) => [p.id, p.name]),
        outputs: [...access.outputs.values()].map((p) => [p.id, p.name]),
      };
    });
    assert.deepEqual(granted, { inputs: [['pad', 'Pad Board']], outputs: [['pad', 'Pad Board']] });
    assert.match(app.log(), /SHELL_TEST_MIDI/);

    feed('msg pad 90 24 64');
    feed('plug deck in Deck X');
    feed('msg pad F0 01 F7'); // system-exclusive is never delivered
    feed('unplug pad');
    const seen = () => app.run(() => window.__midiSeen);
    await waitFor(async () => (await seen()).length === 4, { what: 'the messages and port changes' });
    assert.deepEqual(await seen(), [
      'Pad Board: 144 36 100',
      'input Deck X connected',
      'input Pad Board disconnected',
      'output Pad Board disconnected',
    ]);

    feed('plug pad out Pad Board');
    await waitFor(async () => (await seen()).length === 5, { what: 'the output back' });
    const refused = await app.run(() => {
      const out = window.__midiAccess.outputs.get('pad');
      out.send([0x90, 36, 41]);
      out.send(new Uint8Array([0x90, 36, 127]));
      const fault = (data) => {
        try {
          out.send(data);
          return 'sent';
        } catch (e) {
          return e.name;
        }
      };
      return [fault([0xf0, 1, 0xf7]), fault([0x90, 36])];
    });
    assert.deepEqual(refused, ['InvalidAccessError', 'TypeError']);
    await waitFor(() => sentLines() === 'pad 90 24 29\npad 90 24 7F\n', { what: 'the sends in out' });

    // A reload ends the old page's access; the new page is granted what is there now.
    await app.run(() => location.reload());
    await app.ready();
    const after = await app.run(async () => {
      const access = await navigator.requestMIDIAccess();
      return [[...access.inputs.keys()], [...access.outputs.keys()]];
    });
    assert.deepEqual(after, [['deck'], ['pad']]);
  } finally {
    await app.quit({ removeProfile: true });
  }
});

test('without a sequencer, access is granted with no ports and system-exclusive is refused', async () => {
  const app = await launchApp(desktop);
  try {
    await app.ready();
    const answer = await app.run(async () => {
      const access = await navigator.requestMIDIAccess({ sysex: false });
      const sysex = await navigator.requestMIDIAccess({ sysex: true }).then(
        () => 'granted',
        (e) => e.name,
      );
      return [access.inputs.size, access.outputs.size, access.sysexEnabled, sysex];
    });
    assert.deepEqual(answer, [0, 0, false, 'NotAllowedError']);
  } finally {
    await app.quit({ removeProfile: true });
  }
});
