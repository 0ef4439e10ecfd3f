// node mm_scan.cjs ROOT: the same records read by music-metadata's parseFile, one file after another.
// Prints "<files> <seconds> <json bytes>".
const fs = require('node:fs');
const path = require('node:path');
const { parseFile } = require(path.join(__dirname, '../../ui/node_modules/music-metadata'));

const AUDIO = new Set(['mp3', 'wav', 'flac', 'ogg', 'aac', 'm4a']);

function walk(dir, depth, out) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return;
  }
  for (const e of entries) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) {
      if (depth < 4) walk(p, depth + 1, out);
      continue;
    }
    const dot = e.name.lastIndexOf('.');
    if (dot <= 0 || !AUDIO.has(e.name.slice(dot + 1).toLowerCase())) continue;
    out.push(p);
  }
}

async function main() {
  const root = process.argv[2];
  const start = process.hrtime.bigint();
  const files = [];
  walk(root, 1, files);
  const records = [];
  for (const p of files) {
    try {
      const m = await parseFile(p);
      const pic = m.common.picture && m.common.picture[0];
      records.push({
        path: p,
        name: path.basename(p),
        size: fs.statSync(p).size,
        format: path.extname(p).slice(1).toLowerCase(),
        duration_sec: m.format.duration ?? 0,
        title: m.common.title || path.basename(p, path.extname(p)),
        artist: m.common.artist ?? '',
        album: m.common.album ?? '',
        bitrate: Math.round((m.format.bitrate ?? 0) / 1000),
        sample_rate: m.format.sampleRate ?? 0,
        cover_art: pic ? `data:${pic.format};base64,${Buffer.from(pic.data).toString('base64')}` : null,
      });
    } catch {
      // unreadable: skipped
    }
  }
  const bytes = JSON.stringify(records).length;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(`${records.length} ${seconds.toFixed(4)} ${bytes}`);
}

main();
