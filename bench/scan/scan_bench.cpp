// scan_bench MODE ROOT: one timed pass over ROOT; prints "<files> <seconds>".
//   scan     the "scan_audio_folder" command's work: scan_audio_folder_json, parallel
//   list     scan_audio_folder, parallel, plus to_json_text of the list (the library's list form)
//   seq      the same walk and the same reader, one file after another on one thread
//   floor    the same walk, then stat and read the first 64 KiB of each file, one after another
//   evict    drops ROOT's files from the page cache (for cold runs), prints nothing
//   json     writes the command's answer to standard output, untimed (to compare two builds' answers)
//   list-json  the same for to_json_text of scan_audio_folder's list
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_file.hpp"
#include "audio/cover_files.hpp"
#include "audio/folder_scan.hpp"

namespace {

using namespace halvix::audio;

std::size_t floor_pass(const std::string& root) {
    std::vector<char> buf(64 * 1024);
    std::size_t n = 0;
    for (const auto& path : walk_audio_files(root)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, buf.data(), buf.size()) >= 0) ++n;
        ::close(fd);
    }
    return n;
}

// Every record starts so; inside texts the quotation mark is escaped.
std::size_t count_records(const std::string& json) {
    std::size_t n = 0;
    for (auto at = json.find(R"({"path":)"); at != std::string::npos; at = json.find(R"({"path":)", at + 1))
        ++n;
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
        std::fprintf(stderr, "usage: scan_bench scan|list|seq|floor|evict|json|list-json ROOT\n");
        return 2;
    }
    const std::string mode = argv[1], root = argv[2];
    // Covers are written as the command writes them: into COVERS_DIR, else a folder in /tmp.
    const char* covers_env = std::getenv("COVERS_DIR");
    cover_folder covers_folder(covers_env ? covers_env : "/tmp/halvix-bench-covers");
    cover_folder* const covers = &covers_folder;
    if (mode == "evict") {
        evict(root);
        return 0;
    }
    if (mode == "json" || mode == "list-json") {
        shell::result<std::string> text = shell::fail("");
        if (mode == "json") {
            text = scan_audio_folder_json(root, covers);
        } else if (const auto list = scan_audio_folder(root, covers)) {
            text = to_json_text(*list);
        } else {
            text = shell::fail(list.error());
        }
        if (!text) {
            std::fprintf(stderr, "%s\n", text.error().c_str());
            return 1;
        }
        return std::fwrite(text->data(), 1, text->size(), stdout) == text->size() ? 0 : 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration counting{};  // not part of the work timed
    std::size_t files = 0, bytes = 0;
    if (mode == "scan") {
        const auto text = scan_audio_folder_json(root, covers);
        if (!text) {
            std::fprintf(stderr, "%s\n", text.error().c_str());
            return 1;
        }
        const auto count_start = std::chrono::steady_clock::now();
        files = count_records(*text);
        counting = std::chrono::steady_clock::now() - count_start;
        bytes = text->size();
    } else if (mode == "list") {
        const auto list = scan_audio_folder(root, covers);
        if (!list) {
            std::fprintf(stderr, "%s\n", list.error().c_str());
            return 1;
        }
        files = list->size();
        if (!std::getenv("NO_JSON")) {
            const auto written = std::chrono::steady_clock::now();
            bytes = to_json_text(*list).size();
            if (std::getenv("SHOW_JSON_TIME"))
                std::fprintf(
                    stderr, "json %.4f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count());
        }
    } else if (mode == "seq") {
        std::vector<AudioFileInfo> list;
        for (const auto& path : walk_audio_files(root))
            if (auto info = read_audio_metadata(path, covers)) list.push_back(std::move(*info));
        files = list.size();
        if (!std::getenv("NO_JSON")) bytes = to_json_text(list).size();
    } else if (mode == "floor") {
        files = floor_pass(root);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start - counting).count();
    std::printf("%zu %.4f %zu\n", files, seconds, bytes);
    return 0;
}
