// MIDI in the real program, through the shell's test backend: SHELL_TEST_MIDI names a folder whose `ports`
// lists the ports present at the grant, whose FIFO `in` plugs, unplugs and plays, and whose `out` gets what
// the page sends. Without it the sequencer is used; this machine has none, so no devices are listed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, constants, existsSync, mkdtempSync, openSync, readFileSync, rmSync, writeSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, startDesktop, waitFor } from '../harness/native.mjs';
import { chooseFrom, enterWorkspace } from './desktop-fixtures.mjs';
import { SILENCE, listen, listenUntil, startRecorder, toneWav } from './sound-fixtures.mjs';

let desktop;
let folder;
let recorder;

before(async () => {
  desktop = await startDesktop();
  recorder = await startRecorder(desktop.env);
});
after(async () => {
  recorder?.stop();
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
      // A listener beside the page's own MIDI input, which holds each port's onmidimessage.
      const listen = (port) =>
        port.addEventListener('midimessage', (e) => window.__midiSeen.push(`${port.name}: ${[...e.data].join(' ')}`));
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

// The page's side: what the operator sees and hears.
const store = (app, name) => (fn, ...args) =>
  app.run(
    (name, src, args) => new Function('s', 'args', `return (${src})(s, ...args)`)(window.__halvixStores[name], args),
    name,
    fn.toString(),
    args,
  );
const text = (app, selector) => app.run((sel) => document.querySelector(sel)?.textContent ?? null, selector);
const click = (app, label) =>
  app.run((label) => {
    const b = [...document.querySelectorAll('button')].find(
      (e) => e.textContent.trim() === label || e.getAttribute('aria-label') === label,
    );
    if (!b) throw new Error(`no button ${label}`);
    b.click();
  }, label);
const dialog = (app) =>
  app.run(() => {
    const d = window.__halvixStores ? document.querySelector('[role="dialog"]') : null;
    return d ? d.textContent : null;
  });
async function openMidiTab(app) {
  await store(app, 'useView')((s) => s.getState().setView('settings'));
  await waitFor(() => app.run(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'MIDI')), {
    what: 'the settings view',
  });
  await click(app, 'MIDI');
  await waitFor(async () => (await text(app, '[data-midi-devices]')) !== null, { what: 'the MIDI tab' });
}

test('a controller learnt for pad 1 plays its tone, lights it, announces a new device and round-trips a preset', async () => {
  testFolder('ctl in Pad Board\nctl out Pad Board\n');
  const preset = join(folder, 'preset.json');
  const app = await launchApp(desktop, {
    env: { SHELL_TEST_MIDI: folder, SHELL_TEST_DIALOG_ANSWER: JSON.stringify(preset) },
  });
  try {
    await app.ready(30000);
    await enterWorkspace(app);
    const tone = join(app.profile.home, 'tone.wav');
    writeFileSync(tone, toneWav(3));
    const pads = store(app, 'usePads');
    await pads(
      (s, tone) => {
        const { banks, setPad } = s.getState();
        setPad(0, banks[0][0].id, {
          mode: 'one_shot',
          color: '#3B82F6',
          source: { kind: 'user', name: 'tone', dataUrl: tone, duration: 0, size: '1 KB', date: '', badge: 'audio/wav' },
        });
      },
      tone,
    );

    await openMidiTab(app);
    await waitFor(async () => (await text(app, '[data-midi-devices]')) === '1 connected device', {
      what: '"1 connected device"',
    });
    await chooseFrom(app, 'Add binding', 'pad_0');
    await waitFor(async () => (await text(app, '[data-midi-learn]'))?.includes('"pad_0"'), { what: 'the learn' });
    feed('msg ctl 90 24 64');
    await waitFor(async () => (await text(app, '[data-midi-binding="pad_0"] [data-midi-control]')) === 'NOTE #36', {
      what: 'NOTE #36 bound to pad_0',
    });
    assert.equal(await text(app, '[data-midi-binding="pad_0"] [data-midi-channel]'), 'Ch 1');
    assert.equal(await text(app, '[data-midi-last]'), 'Pad Board • NOTE #36 • Ch 1 • Val 100');

    // The pad's colour lights its note, once while nothing changes.
    await waitFor(() => sentLines() === 'ctl 90 24 29\n', { what: 'the light in the pad colour' });
    await store(app, 'useView')((s) => s.getState().setView('pads'));
    await waitFor(() => app.run(() => !!document.querySelector('[data-pad-position="0"]')), { what: 'the pads' });
    const quiet = await listen(recorder, 400);
    assert.ok(quiet < SILENCE, `silent before: RMS ${quiet}`);
    assert.equal(sentLines(), 'ctl 90 24 29\n');

    feed('msg ctl 90 24 64');
    const heard = await listenUntil(recorder, (rms) => rms > 0.1);
    assert.ok(heard > 0.1, `pad 1 heard from the controller: RMS ${heard}`);
    // While it sounds the light blinks.
    await waitFor(() => /ctl 90 24 7F\nctl 90 24 00\n/.test(sentLines()), { what: 'the blink', timeout: 5000 });
    feed('msg ctl 80 24 00'); // a one-shot pad ignores the release

    feed('plug deck in Deck X');
    await waitFor(async () => (await dialog(app))?.includes('Deck X has been connected and is ready to use.'), {
      what: 'MIDI Device Connected',
    });
    assert.match(await dialog(app), /MIDI Device Connected/);
    await click(app, 'Got it');

    // Export, then import that file back; a hostile file leaves the bindings.
    const bindings = () => store(app, 'useMidi')((s) => s.getState().bindings);
    const learnt = await bindings();
    await openMidiTab(app);
    await click(app, 'Export to File');
    await waitFor(async () => (await dialog(app))?.includes(`MIDI preset saved to ${preset}`), { what: 'the export' });
    // A learnt binding's keys in the order it was made.
    const [{ id, deviceName, kind, number, channel, action }] = learnt;
    assert.equal(
      readFileSync(preset, 'utf8'),
      JSON.stringify({ version: 1, bindings: [{ deviceName, kind, number, channel, action, id }] }, null, 2),
    );
    await click(app, 'Import from File');
    await waitFor(async () => (await dialog(app))?.includes('Loaded 1 bindings.'), { what: 'the import' });
    assert.deepEqual(await bindings(), learnt);
    writeFileSync(preset, JSON.stringify({ bindings: [{ ...learnt[0], channel: 16 }] }));
    await click(app, 'Import from File');
    await waitFor(async () => (await dialog(app))?.includes('Error: Invalid preset format.'), {
      what: 'the refused import',
    });
    assert.match(await dialog(app), /Import Failed/);
    assert.deepEqual(await bindings(), learnt);
  } finally {
    await app.quit({ removeProfile: true });
  }
});

test('without the test backend and no sequencer: "No devices detected", and Enable Input turns on', async () => {
  const app = await launchApp(desktop);
  try {
    await app.ready(30000);
    await enterWorkspace(app);
    await store(app, 'useMidi')((s) => s.getState().setEnabled(false));
    await openMidiTab(app);
    assert.equal(await text(app, '[data-midi-devices]'), 'No devices detected');
    await app.run(() => document.querySelector('[role="switch"]').click());
    await waitFor(() => store(app, 'useMidi')((s) => s.getState().enabled), { what: 'the input enabled' });
    await waitFor(async () => (await dialog(app)) === null, { what: 'the connecting dialog to close' });
  } finally {
    await app.quit({ removeProfile: true });
  }
});
