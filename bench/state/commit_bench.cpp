// commit_bench [RUNS=20] [TRACKS=20000]: the host's commit time per batch of the stored state, in a fresh
// database in /tmp: a batch holding a library of TRACKS tracks (covers as addresses), and a batch of one
// small setting.
// Prints the median and the slowest of RUNS commits of each, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/state_db.hpp"

namespace {

// Builds the stored library as JSON text. Values repeat by remainder, so album and cover go
// together: track 1501 gets artist 1, album 1, 181 seconds and the cover starting with 100001, the
// album and cover of track 1. The variant is added to addedAt alone, so variants 0 and 1 differ in
// content but not in length.
std::string library(int tracks, int variant) {
    std::string out = R"({"state":{"tracks":[)";
    for (int i = 0; i < tracks; ++i) {
        if (i) out += ',';
        const std::string n = std::to_string(i);
        out +=
            R"({"id":"track-)" + n + R"(","title":"Track )" + n + R"(","artist":"Artist )" +
            std::to_string(i % 300) + R"(","album":"Album )" + std::to_string(i % 1500) +
            R"(","durationSec":)" + std::to_string(120 + i % 240) +
            R"(,"url":"/home/operator/Music/Artist )" + std::to_string(i % 300) + "/" + n +
            R"(.mp3","coverArt":"asset://localhost/%2Fhome%2Foperator%2F.local%2Fshare%2Fcom.corvane.halvix%2Fcovers%2F)" +
            std::to_string(100000 + i % 1500) +
            R"(0123456789abcdef0123456.jpg","source":"imported","color":"#3B82F6","addedAt":)" +
            std::to_string(1700000000000LL + i + variant) + "}";
    }
    return out + R"(]},"version":0})";
}

struct figures {
    double median, worst;
};

// Times flush() alone: value_of and put run before the clock starts. runs must be at least 1, or
// the sorted list has no last element to return. The median is the element at size / 2, so 20 runs
// give the eleventh smallest, not the mean of the middle two.
template <class F>
figures time_commits(halvix::state::state_db& db, int runs, F&& value_of) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        auto [key, value] = value_of(r);
        db.put(key, value);  // queued: not part of the commit
        const auto start = std::chrono::steady_clock::now();
        db.flush();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int tracks = argc > 2 ? std::atoi(argv[2]) : 20000;
    // atoi yields 0 for text that is not a number, so such arguments end here too.
    if (runs < 1 || tracks < 1) {
        std::fprintf(stderr, "usage: commit_bench [RUNS>0] [TRACKS>0]\n");
        return 2;
    }
    // The process id keeps runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("halvix-commit-bench-" + std::to_string(::getpid()));
    auto db = halvix::state::state_db::open(dir / "halvix.db");
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().c_str());
        return 1;
    }
    // Both texts are built once, up front; alternating them makes each batch differ from the one
    // before it.
    std::vector<std::string> values{library(tracks, 0), library(tracks, 1)};
    const auto big = time_commits(**db, runs, [&](int r) {
        return std::pair<std::string, std::string>("halvix-library-v2",
                                                   values[static_cast<std::size_t>(r % 2)]);
    });
    // The volume steps through 0.0 to 0.9, so here too consecutive batches differ.
    const auto small = time_commits(**db, runs, [&](int r) {
        return std::pair<std::string, std::string>(
            "halvix-settings-v2",
            R"({"state":{"masterVolume":0.)" + std::to_string(r % 10) + R"(},"version":0})");
    });
    std::printf("library batch (%d tracks, %.1f MB): median %.1f ms, slowest %.1f ms\n", tracks,
                static_cast<double>(values[0].size()) / 1e6, big.median, big.worst);
    std::printf("one-setting batch: median %.2f ms, slowest %.2f ms\n", small.median, small.worst);
    // The database is let go before the folder it lives in is deleted.
    db->reset();
    std::filesystem::remove_all(dir);
    return 0;
}
