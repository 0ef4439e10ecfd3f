// One file's record: open it ourselves (so the system's error text is known and only regular files are
// read), hand the descriptor to the tag reader, then fill the record.
#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <new>

#include "audio/audio_file.hpp"
#include "audio/cover_files.hpp"
#include "audio/path_text.hpp"
#include "audio/read_record.hpp"
#include "audio/tag_reader.hpp"
#include "core/utf8.hpp"
#include "shell/fs.hpp"
#include "shell/path_text.hpp"

namespace halvix::audio {
namespace {

// A FIFO would block the read for ever and a device might never end; neither is an audio file.
shell::result<fd_stream> open_regular(const std::string& path) {
    auto file = shell::open_regular_file(path);
    if (!file)
        return shell::fail(file.error().not_regular ? std::string("Not a regular file")
                                                    : shell::os_error_text(file.error().errnum));
    return shell::result<fd_stream>(std::in_place, std::move(file->fd), path,
                                    static_cast<long long>(file->size));
}

// A tag's text is the file's to choose: a title of megabytes would hold up every view that shows it.
std::string tag_text(std::string_view raw) {
    std::string text = core::lossy_utf8(raw);
    core::truncate_utf8(text, k_tag_text_limit);
    return text;
}

shell::result<read_record> read(const std::string& path) {
    const auto ext = text::extension(path);
    const std::string format = ext && core::is_valid_utf8(*ext) ? text::to_lower(*ext) : std::string{};

    audio_facts facts;
    {
        auto stream = open_regular(path);
        if (!stream) return shell::fail(stream.error());
        auto read = read_audio_facts(*stream, format);
        if (!read) return shell::fail(read.error());
        if (stream->last_error() != 0) return shell::fail(shell::os_error_text(stream->last_error()));
        facts = std::move(*read);
    }  // the file is closed here

    read_record record;
    AudioFileInfo& info = record.info;
    if (facts.tag) {
        info.title = tag_text(facts.tag->title);
        info.artist = tag_text(facts.tag->artist);
        info.album = tag_text(facts.tag->album);
        record.picture = std::move(facts.tag->picture);
    } else {
        info.title = info.artist = info.album = std::string{};
    }

    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return shell::fail(shell::os_error_text(errno));
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.format = format;
    // The page hands this text back to read the file: it must name the same bytes.
    info.path = shell::path_to_text(path);
    const auto name = text::file_name(path);
    info.name = name ? core::lossy_utf8(*name) : std::string{};
    if (info.title->empty()) {
        const auto stem = text::file_stem(path);
        info.title = stem ? core::lossy_utf8(*stem) : std::string{};
    }
    const long long seconds = facts.duration_ns / 1'000'000'000;
    const long long nanos = facts.duration_ns % 1'000'000'000;
    info.duration_sec = static_cast<float>(seconds) + static_cast<float>(nanos) / 1'000'000'000.0f;
    info.bitrate = facts.bitrate;
    info.sample_rate = facts.sample_rate;
    return record;
}

// A damaged file must not take the caller down: TagLib or an allocation may throw.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return shell::fail("Out of memory while reading the file");
    } catch (const std::exception& e) {
        return shell::fail(std::string("The file could not be read: ") + e.what());
    } catch (...) {
        return shell::fail("The file could not be read");
    }
}

}  // namespace

shell::result<read_record> read_audio_record(const std::string& path) {
    return guarded([&] { return read(path); });
}

shell::result<AudioFileInfo> read_audio_metadata(const std::string& path, cover_folder* covers) {
    return guarded([&]() -> shell::result<AudioFileInfo> {
        auto record = read(path);
        if (!record) return shell::fail(record.error());
        if (const auto& picture = record->picture; picture && covers) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(picture->bytes.data());
            record->info.cover_art =
                covers->store({bytes, picture->bytes.size()}, picture_mime(picture->mime));
        }
        return std::move(record->info);
    });
}

}  // namespace halvix::audio
