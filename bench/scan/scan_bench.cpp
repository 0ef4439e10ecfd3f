// scan_bench MODE ROOT: one timed pass over ROOT; prints "<files> <seconds>".
//   scan     scan_audio_folder, parallel, plus writing the answer's JSON
//   seq      the same walk and the same reader, one file after another on one thread
//   floor    the same walk, then stat and read the first 64 KiB of each file, one after another
//   evict    drops ROOT's files from the page cache (for cold runs), prints nothing
//   json     writes the scan's answer to standard output, untimed (to compare two builds' answers)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/audio_file.hpp"
#include "audio/folder_scan.hpp"

namespace {

using namespace halvix::audio;

std::size_t floor_pass(const std::string& root) {
    std::vector<char> buf(64 * 1024);
    std::size_t n = 0;
    for (const auto& path : walk_audio_files(root)) {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, buf.data(), buf.size()) >= 0) ++n;
        ::close(fd);
    }
    return n;
}

void evict(const std::string& root) {
    // Every file below root, audio or not, at any depth.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scan_bench scan|seq|floor|evict|json ROOT\n");
        return 2;
    }
    const std::string mode = argv[1], root = argv[2];
    if (mode == "evict") {
        evict(root);
        return 0;
    }
    if (mode == "json") {
        const auto list = scan_audio_folder(root);
        if (!list) {
            std::fprintf(stderr, "%s\n", list.error().c_str());
            return 1;
        }
        const std::string text = to_json_text(*list);
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t files = 0, bytes = 0;
    if (mode == "scan") {
        const auto list = scan_audio_folder(root);
        if (!list) {
            std::fprintf(stderr, "%s\n", list.error().c_str());
            return 1;
        }
        files = list->size();
        if (!std::getenv("NO_JSON")) {
            const auto written = std::chrono::steady_clock::now();
            bytes = to_json_text(*list).size();
            if (std::getenv("SHOW_JSON_TIME"))
                std::fprintf(stderr, "json %.4f s\n",
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count());
        }
    } else if (mode == "seq") {
        std::vector<AudioFileInfo> list;
        for (const auto& path : walk_audio_files(root))
            if (auto info = read_audio_metadata(path)) list.push_back(std::move(*info));
        files = list.size();
        if (!std::getenv("NO_JSON")) bytes = to_json_text(list).size();
    } else if (mode == "floor") {
        files = floor_pass(root);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu %.4f %zu\n", files, seconds, bytes);
    return 0;
}
