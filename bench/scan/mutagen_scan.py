"""python3 mutagen_scan.py ROOT: the same records read by mutagen, one file after another.
Prints "<files> <seconds> <json bytes>"."""
import base64
import json
import os
import sys
import time

import mutagen.aac
import mutagen.flac
import mutagen.mp3
import mutagen.mp4
import mutagen.oggvorbis
import mutagen.wave

# The class by extension, as the native reader does (mutagen.File would take an ID3-prefixed .aac for MP3).
KINDS = {
    "mp3": mutagen.mp3.MP3,
    "wav": mutagen.wave.WAVE,
    "flac": mutagen.flac.FLAC,
    "ogg": mutagen.oggvorbis.OggVorbis,
    "aac": mutagen.aac.AAC,
    "m4a": mutagen.mp4.MP4,
}

AUDIO = set(KINDS)


def walk(folder, depth, out):
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return
    for e in entries:
        if e.is_dir(follow_symlinks=False):
            if depth < 4:
                walk(e.path, depth + 1, out)
            continue
        stem, dot, ext = e.name.rpartition(".")
        if dot and stem and ext.lower() in AUDIO:
            out.append(e.path)


def first_picture(f):
    tags = f.tags
    pics = getattr(f, "pictures", None)
    if pics:
        return pics[0].mime, pics[0].data
    if tags is None:
        return None
    if hasattr(tags, "getall"):
        apic = tags.getall("APIC")
        if apic:
            return apic[0].mime, apic[0].data
    if "covr" in tags:
        c = tags["covr"][0]
        return ("image/png" if c.imageformat == c.FORMAT_PNG else "image/jpeg"), bytes(c)
    block = tags.get("metadata_block_picture") if hasattr(tags, "get") else None
    if block:
        p = mutagen.flac.Picture(base64.b64decode(block[0]))
        return p.mime, p.data
    return None


def text(tags, *keys):
    if tags is None:
        return ""
    for k in keys:
        try:
            v = tags.get(k)
        except (KeyError, ValueError):
            v = None
        if v:
            return str(v[0]) if isinstance(v, list) else str(v.text[0] if hasattr(v, "text") else v)
    return ""


def record(p):
    f = KINDS[p.rpartition(".")[2].lower()](p)
    t = f.tags
    pic = first_picture(f)
    name = os.path.basename(p)
    return {
        "path": p,
        "name": name,
        "size": os.stat(p).st_size,
        "format": name.rpartition(".")[2].lower(),
        "duration_sec": float(getattr(f.info, "length", 0) or 0),
        "title": text(t, "TIT2", "title", "\xa9nam") or name.rpartition(".")[0],
        "artist": text(t, "TPE1", "artist", "\xa9ART"),
        "album": text(t, "TALB", "album", "\xa9alb"),
        "bitrate": int(getattr(f.info, "bitrate", 0) or 0) // 1000,
        "sample_rate": int(getattr(f.info, "sample_rate", 0) or 0),
        "cover_art": f"data:{pic[0]};base64,{base64.b64encode(pic[1]).decode()}" if pic else None,
    }


def main():
    start = time.perf_counter()
    files = []
    walk(sys.argv[1], 1, files)
    records = []
    for p in files:
        try:
            r = record(p)
        except Exception:
            r = None
        if r:
            records.append(r)
    size = len(json.dumps(records, separators=(",", ":"), ensure_ascii=False))
    print(f"{len(records)} {time.perf_counter() - start:.4f} {size}")


main()
