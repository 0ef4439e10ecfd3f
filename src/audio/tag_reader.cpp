// Reading one file with the TagLib class its extension names. The extension alone decides: a file that
// does not parse as that format is refused, never re-guessed from its content.
#include "audio/tag_reader.hpp"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/mpegproperties.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xingheader.h>
#include <taglib/xiphcomment.h>

#include <functional>
#include <memory>
#include <unordered_map>

#include "audio/adts.hpp"
#include "audio/mpeg_frames.hpp"
#include "audio/vorbis_properties.hpp"
#include "audio/wav_sizes.hpp"

namespace halvix::audio {
namespace {

using TagLib::ID3v2::FrameFactory;

struct properties {
    int length_ms = 0;
    int bitrate = 0;  // kbit/s
    int sample_rate = 0;
};

// What one format gives: its tags in the reader's order (written down per format below) and its primary
// kind; `own` when the properties were read here rather than by TagLib.
struct parsed {
    std::unique_ptr<TagLib::File> file;
    std::vector<found_tag> tags;
    tag_kind primary;
    std::optional<properties> own = std::nullopt;
    bool readable = false;  // read although TagLib refuses the file
};

void add(std::vector<found_tag>& tags, bool present, tag_kind kind, TagLib::Tag* tag) {
    if (present && tag) tags.push_back({kind, tag});
}

// MPEG audio and raw AAC: ID3v2 (start of file), APE, ID3v1 (end of file).
parsed open_mpeg(fd_stream& s, bool read_properties) {
    auto f = std::make_unique<TagLib::MPEG::File>(&s, FrameFactory::instance(), read_properties);
    std::vector<found_tag> tags;
    add(tags, f->hasID3v2Tag(), tag_kind::id3v2, f->ID3v2Tag());
    add(tags, f->hasAPETag(), tag_kind::ape, f->APETag());
    add(tags, f->hasID3v1Tag(), tag_kind::id3v1, f->ID3v1Tag());
    return {std::move(f), std::move(tags), tag_kind::id3v2};
}

// RIFF WAVE: ID3v2 chunk, RIFF INFO list. A recording whose sizes were never written in is read as its
// decoders read it: TagLib takes it for empty or refuses it.
parsed open_wav(fd_stream& s) {
    auto f = std::make_unique<TagLib::RIFF::WAV::File>(&s);
    std::vector<found_tag> tags;
    add(tags, f->hasID3v2Tag(), tag_kind::id3v2, f->ID3v2Tag());
    add(tags, f->hasInfoTag(), tag_kind::riff_info, f->InfoTag());
    parsed p{std::move(f), std::move(tags), tag_kind::id3v2};
    if (const auto layout = read_wav_layout(s); layout && layout->unfinished) {
        const double frames = static_cast<double>(layout->data_bytes / layout->block_align);
        const double rate = layout->sample_rate;
        p.own = properties{static_cast<int>(frames * 1000.0 / rate + 0.5),
                           static_cast<int>(rate * layout->block_align * 8.0 / 1000.0 + 0.5),
                           static_cast<int>(layout->sample_rate)};
        p.readable = true;
    }
    return p;
}

// FLAC: Vorbis comment (with the picture blocks), ID3v2, ID3v1.
parsed open_flac(fd_stream& s) {
    auto f = std::make_unique<TagLib::FLAC::File>(&s, FrameFactory::instance());
    std::vector<found_tag> tags;
    if (f->isValid() && (f->hasXiphComment() || !f->pictureList().isEmpty()))
        tags.push_back({tag_kind::xiph, f->hasXiphComment() ? f->xiphComment() : nullptr, f.get()});
    add(tags, f->hasID3v2Tag(), tag_kind::id3v2, f->ID3v2Tag());
    add(tags, f->hasID3v1Tag(), tag_kind::id3v1, f->ID3v1Tag());
    return {std::move(f), std::move(tags), tag_kind::xiph};
}

// Ogg streams carry exactly one Vorbis comment.
template <class F>
parsed open_ogg(fd_stream& s) {
    auto f = std::make_unique<F>(&s);
    std::vector<found_tag> tags;
    add(tags, f->isValid(), tag_kind::xiph, f->tag());
    return {std::move(f), std::move(tags), tag_kind::xiph};
}

// Ogg Vorbis: as above, with the properties read here (see vorbis_properties.hpp).
parsed open_vorbis(fd_stream& s) {
    auto f = std::make_unique<TagLib::Ogg::Vorbis::File>(&s, false);
    std::vector<found_tag> tags;
    add(tags, f->isValid(), tag_kind::xiph, f->tag());
    std::optional<properties> own;
    if (f->isValid()) {
        const auto v = read_vorbis_properties(*f);
        own = properties{v.length_ms, v.bitrate, v.sample_rate};
    }
    return {std::move(f), std::move(tags), tag_kind::xiph, own};
}

// MP4: the item list.
parsed open_mp4(fd_stream& s) {
    auto f = std::make_unique<TagLib::MP4::File>(&s);
    std::vector<found_tag> tags;
    add(tags, f->isValid() && f->hasMP4Tag(), tag_kind::mp4, f->tag());
    return {std::move(f), std::move(tags), tag_kind::mp4};
}

// AIFF: ID3v2 chunk.
parsed open_aiff(fd_stream& s) {
    auto f = std::make_unique<TagLib::RIFF::AIFF::File>(&s);
    std::vector<found_tag> tags;
    add(tags, f->hasID3v2Tag(), tag_kind::id3v2, f->tag());
    return {std::move(f), std::move(tags), tag_kind::id3v2};
}

// Monkey's Audio, Musepack, WavPack: APE, ID3v1.
template <class F>
parsed open_ape_family(fd_stream& s) {
    auto f = std::make_unique<F>(&s);
    std::vector<found_tag> tags;
    add(tags, f->hasAPETag(), tag_kind::ape, f->APETag());
    add(tags, f->hasID3v1Tag(), tag_kind::id3v1, f->ID3v1Tag());
    return {std::move(f), std::move(tags), tag_kind::ape};
}

// TrueAudio: ID3v2, ID3v1.
parsed open_tta(fd_stream& s) {
    auto f = std::make_unique<TagLib::TrueAudio::File>(&s, FrameFactory::instance());
    std::vector<found_tag> tags;
    add(tags, f->hasID3v2Tag(), tag_kind::id3v2, f->ID3v2Tag());
    add(tags, f->hasID3v1Tag(), tag_kind::id3v1, f->ID3v1Tag());
    return {std::move(f), std::move(tags), tag_kind::id3v2};
}

// ASF (WMA): its own tag.
parsed open_asf(fd_stream& s) {
    auto f = std::make_unique<TagLib::ASF::File>(&s);
    std::vector<found_tag> tags;
    add(tags, f->isValid(), tag_kind::asf, f->tag());
    return {std::move(f), std::move(tags), tag_kind::asf};
}

// A LAME "Info" frame marks a constant-bitrate stream. TagLib then derives the bitrate from the byte count
// and the padded length (130 for a 2 s file at 128); the frames' own bitrate is the true one.
std::optional<std::uint32_t> constant_bitrate(TagLib::File& file, fd_stream& stream) {
    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file);
    if (!mpeg) return std::nullopt;
    const long offset = mpeg->firstFrameOffset();
    if (offset < 0) return std::nullopt;
    const TagLib::MPEG::Header header(mpeg, offset, false);
    if (!header.isValid()) return std::nullopt;
    const bool mono = header.channelMode() == TagLib::MPEG::Header::SingleChannel;
    const long side_info =
        header.version() == TagLib::MPEG::Header::Version1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    char tag[4];
    if (stream.read_at(offset + 4 + side_info, tag, 4) != 4 || std::string_view(tag, 4) != "Info")
        return std::nullopt;
    return static_cast<std::uint32_t>(header.bitrate());
}

// Without a Xing or VBRI header TagLib takes the first frame's bitrate for the whole stream, which is far
// off for a variable bitrate. Nothing short of the frames themselves tells a constant bitrate from that, so
// such a stream is counted frame by frame (headers only).
std::optional<mpeg_totals> headerless_totals(TagLib::File& file, fd_stream& stream) {
    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file);
    if (!mpeg || !mpeg->audioProperties()) return std::nullopt;
    if (const auto* xing = mpeg->audioProperties()->xingHeader(); xing && xing->isValid())
        return std::nullopt;
    const long offset = mpeg->firstFrameOffset();
    if (offset < 0) return std::nullopt;
    return count_mpeg_frames(stream, offset);
}

struct format {
    const char* name;  // for the error text
    std::function<parsed(fd_stream&)> open;
    bool adts = false;  // properties from the ADTS frames, not from TagLib
};

const std::unordered_map<std::string_view, format>& formats() {
    static const std::unordered_map<std::string_view, format> table = [] {
        const format mpeg{"MPEG audio", [](fd_stream& s) { return open_mpeg(s, true); }};
        const format mp4{"MP4 audio", open_mp4};
        const format aiff{"AIFF", open_aiff};
        return std::unordered_map<std::string_view, format>{
            {"mp3", mpeg},
            {"mp2", mpeg},
            {"wav", {"RIFF WAVE", open_wav}},
            {"flac", {"FLAC", open_flac}},
            {"ogg", {"Ogg Vorbis", open_vorbis}},
            {"opus", {"Ogg Opus", open_ogg<TagLib::Ogg::Opus::File>}},
            {"spx", {"Ogg Speex", open_ogg<TagLib::Ogg::Speex::File>}},
            {"aac", {"ADTS AAC", [](fd_stream& s) { return open_mpeg(s, false); }, true}},
            {"m4a", mp4},
            {"m4b", mp4},
            {"mp4", mp4},
            {"aif", aiff},
            {"aiff", aiff},
            {"aifc", aiff},
            {"ape", {"Monkey's Audio", open_ape_family<TagLib::APE::File>}},
            {"mpc", {"Musepack", open_ape_family<TagLib::MPC::File>}},
            {"wv", {"WavPack", open_ape_family<TagLib::WavPack::File>}},
            {"tta", {"TrueAudio", open_tta}},
            {"wma", {"ASF", open_asf}},
            {"asf", {"ASF", open_asf}},
        };
    }();
    return table;
}

}  // namespace

shell::result<audio_facts> read_audio_facts(fd_stream& stream, std::string_view ext) {
    const auto it = formats().find(ext);
    if (it == formats().end())
        return shell::fail("The file format could not be determined from its extension");
    const format& fmt = it->second;
    const std::string invalid = std::string("The file is not valid ") + fmt.name;

    parsed p = fmt.open(stream);
    if (!p.file->isValid() && !p.readable) return shell::fail(invalid);

    audio_facts facts;
    if (fmt.adts) {
        const auto props = read_adts_properties(stream);
        if (!props) return shell::fail(invalid);
        facts.duration_ns = props->duration_ns;
        facts.bitrate = props->bitrate;
        facts.sample_rate = props->sample_rate;
    } else {
        // MPEG and WAVE take any bytes as valid and give them no properties: such a file is unreadable.
        properties props;
        if (p.own) {
            props = *p.own;
        } else if (const auto* taglib = p.file->audioProperties()) {
            props = {taglib->lengthInMilliseconds(), taglib->bitrate(), taglib->sampleRate()};
        }
        if (props.sample_rate <= 0) return shell::fail(invalid);
        facts.duration_ns = static_cast<long long>(std::max(0, props.length_ms)) * 1'000'000;
        facts.bitrate = static_cast<std::uint32_t>(std::max(0, props.bitrate));
        if (const auto counted = headerless_totals(*p.file, stream)) {
            facts.duration_ns = counted->duration_ns;
            facts.bitrate = counted->bitrate;
        } else if (const auto cbr = constant_bitrate(*p.file, stream)) {
            facts.bitrate = *cbr;
        }
        facts.sample_rate = static_cast<std::uint32_t>(props.sample_rate);
    }
    facts.tag = choose_tag(p.tags, p.primary);
    return facts;
}

}  // namespace halvix::audio
