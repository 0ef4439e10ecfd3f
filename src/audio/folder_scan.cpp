#include "audio/folder_scan.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "audio/audio_file.hpp"
#include "audio/read_record.hpp"
#include "audio/record_text.hpp"
#include "audio/text_arena.hpp"
#include "core/parallel.hpp"
#include "shell/path_text.hpp"

namespace halvix::audio {
namespace {

constexpr int max_depth = 4;

struct dir_closer {
    void operator()(DIR* d) const { ::closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, dir_closer>;

struct open_dir {
    dir_ptr dir;
    std::string path;  // with a trailing slash, ready for joining
    int depth;         // depth of the entries inside
};

std::optional<open_dir> open_folder(const std::string& path, int depth) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return std::nullopt;  // not permitted, vanished: skipped
    std::string prefix = path;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    return open_dir{dir_ptr(d), std::move(prefix), depth};
}

bool is_regular_file(const std::string& path, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);  // links followed
}

// The files to read for `path`, or the missing-path error.
shell::result<std::vector<std::string>> files_to_read(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return shell::fail("Path does not exist: " + shell::path_to_text(path));
    if (!S_ISREG(st.st_mode)) return walk_audio_files(path);
    if (!is_audio_file(path)) return std::vector<std::string>{};
    return std::vector<std::string>{path};
}

bool is_real_folder(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);  // links not followed
}

}  // namespace

std::vector<std::string> walk_audio_files(const std::string& root) {
    std::vector<std::string> found;
    std::vector<open_dir> stack;
    if (auto top = open_folder(root, 1)) stack.push_back(std::move(*top));
    while (!stack.empty()) {
        open_dir& current = stack.back();
        errno = 0;
        const dirent* entry = ::readdir(current.dir.get());
        if (!entry) {
            stack.pop_back();  // the end, or a read error: the rest of this folder is skipped
            continue;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = current.path + std::string(name);
        const int depth = current.depth;
        if (is_real_folder(path, entry->d_type)) {
            if (depth < max_depth) {
                if (auto sub = open_folder(path, depth + 1)) stack.push_back(std::move(*sub));
            }
            continue;
        }
        if (is_audio_file(path) && is_regular_file(path, entry->d_type)) found.push_back(std::move(path));
    }
    return found;
}

std::vector<AudioFileInfo> read_all(const std::vector<std::string>& paths, cover_folder* covers) {
    std::vector<std::optional<AudioFileInfo>> slots(paths.size());
    core::parallel_for(paths.size(), [&](std::size_t i) noexcept {
        try {
            if (auto info = read_audio_metadata(paths[i], covers)) slots[i] = std::move(*info);
        } catch (...) {
            // no room even for the record: the file is skipped
        }
    });
    std::vector<AudioFileInfo> out;
    out.reserve(paths.size());
    for (auto& slot : slots)
        if (slot) out.push_back(std::move(*slot));
    return out;
}

std::string read_all_json(const std::vector<std::string>& paths, cover_folder* covers) {
    // Each file's text is written where its reader thread keeps it, so the tag's buffers are let go at
    // once. Then every thread's texts are copied to their places in the answer, in walk order, each block
    // given back as soon as it is copied out: the answer's pages are then mostly the ones just let go,
    // which the system hands out far more cheaply than fresh ones.
    std::vector<text_arena> arenas(core::parallel_workers(paths.size()));
    std::vector<std::string_view> texts(paths.size());
    std::vector<std::size_t> owner(paths.size());
    core::parallel_for_workers(paths.size(), [&](std::size_t worker, std::size_t i) noexcept {
        try {
            const auto record = read_audio_metadata(paths[i], covers);
            if (!record) return;
            const record_text text(*record);
            char* at = arenas[worker].allocate(text.size(), i);  // one thread's i only grow
            text.write(at);
            texts[i] = {at, text.size()};
            owner[i] = worker;
        } catch (...) {
            // no room for the record's text: the file is skipped
        }
    });

    std::vector<std::size_t> offsets(paths.size());
    std::vector<std::vector<std::size_t>> owned(arenas.size());
    std::size_t total = 1;  // after "["
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        offsets[i] = total;
        owned[owner[i]].push_back(i);
        total += texts[i].size() + 1;  // the record and the comma after it (the last one's: "]")
    }
    if (total == 1) ++total;
    std::string out;
    out.resize_and_overwrite(total, [&](char* buf, std::size_t) {
        advise_huge_pages(buf, total);
        buf[0] = '[';
        core::parallel_for(arenas.size(), [&](std::size_t a) noexcept {
            for (const std::size_t i : owned[a]) {
                std::memcpy(buf + offsets[i], texts[i].data(), texts[i].size());
                buf[offsets[i] + texts[i].size()] = ',';
                arenas[a].release_below(i + 1);
            }
        });
        buf[total - 1] = ']';
        return total;
    });
    return out;
}

shell::result<std::vector<AudioFileInfo>> scan_audio_folder(const std::string& path, cover_folder* covers) {
    auto paths = files_to_read(path);
    if (!paths) return shell::fail(paths.error());
    return read_all(*paths, covers);
}

shell::result<std::string> scan_audio_folder_json(const std::string& path, cover_folder* covers) {
    auto paths = files_to_read(path);
    if (!paths) return shell::fail(paths.error());
    return read_all_json(*paths, covers);
}

}  // namespace halvix::audio
