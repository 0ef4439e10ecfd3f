// The stored state as the page sees it in the real program, with a 20,000-track library (covers as
// addresses): hydration (snapshot request to every store filled) at a restart, and the main-thread cost of
// adding one track (serialise + hand-over) and of a search keystroke. Medians of RUNS (default 5).
//   node bench/state/page.mjs [runs]      BENCH_SMOKE=1: 200 tracks, one run
import { freshProfile, launchApp, startDesktop } from '../../tests/e2e/harness/native.mjs';
import { sized } from '../smoke.mjs';

const runs = sized(Number(process.argv[2] || 5), 1);
const COUNT = sized(20000, 200);
const desktop = await startDesktop();
const profile = freshProfile();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const start = async () => {
  const app = await launchApp(desktop, { profile });
  await app.ready(60000);
  await app.run(async () => {
    while (!window.__halvixStores) await new Promise((r) => setTimeout(r, 20));
  });
  return app;
};

const tracks = (count) =>
  Array.from({ length: count }, (_, i) => ({
    id: `track-${i}`,
    title: `Track ${i}`,
    artist: `Artist ${i % 300}`,
    album: `Album ${i % 1500}`,
    durationSec: 120 + (i % 240),
    url: `/home/operator/Music/Artist ${i % 300}/${i}.mp3`,
    coverArt: `asset://localhost/%2Fhome%2Foperator%2F.local%2Fshare%2Fcom.corvane.halvix%2Fcovers%2F${(i % 1500)
      .toString(16)
      .padStart(32, '0')}.jpg`,
    source: 'imported',
    color: '#3B82F6',
    addedAt: 1700000000000 + i,
  }));

try {
  let app = await start();
  const size = await app.run(async (src, count) => {
    const s = window.__halvixStores;
    s.useLibrary.setState({ tracks: (0, eval)(src)(count) });
    await s.flushStoredState();
    return JSON.stringify({ state: { tracks: s.useLibrary.getState().tracks }, version: 0 }).length;
  }, tracks.toString(), COUNT);
  await app.key('ctrl+q');
  await app.exitStatus();
  await app.quit();

  const hydration = [];
  const adds = [];
  const keys = [];
  for (let r = 0; r < runs; r++) {
    app = await start();
    const f = await app.run(async () => {
      const [req] = performance.getEntriesByName('halvix:state-requested');
      const [filled] = performance.getEntriesByName('halvix:stores-filled');
      const s = window.__halvixStores;
      const n = s.useLibrary.getState().tracks.length;
      // One track added: the state change, then the serialisation and hand-over the next frame would do.
      let t = performance.now();
      s.useLibrary.setState((st) => ({ tracks: [...st.tracks, { ...st.tracks[0], id: `new-${Date.now()}` }] }));
      const handed = s.flushStoredState();
      const add = performance.now() - t;
      await handed;
      t = performance.now();
      s.useLibrary.setState({ search: 'abc' });
      await s.flushStoredState();
      const key = performance.now() - t;
      return { hydration: filled.startTime - req.startTime, add, key, n };
    });
    if (f.n < COUNT) throw new Error(`only ${f.n} tracks hydrated`);
    hydration.push(f.hydration);
    adds.push(f.add);
    keys.push(f.key);
    await app.key('ctrl+q');
    await app.exitStatus();
    await app.quit();
  }
  console.log(`library value: ${(size / 1e6).toFixed(1)} MB`);
  console.log(`hydration (snapshot request to stores filled): median ${median(hydration).toFixed(0)} ms of ${runs}`);
  console.log(`adding one track, main thread (serialise + hand-over): median ${median(adds).toFixed(1)} ms`);
  console.log(`a search keystroke, main thread: median ${median(keys).toFixed(2)} ms`);
} finally {
  profile.remove();
  await desktop.stop();
}
