#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.hpp"

namespace audio_test {

namespace fs = std::filesystem;

// The files of tests/fixtures/audio/make-fixtures.sh, made once into the build tree. Test processes run in
// parallel, so the first one makes them under a lock and the others wait for it.
inline const fs::path& fixtures() {
    static const fs::path dir = [] {
        const fs::path out = fs::path(HALVIX_BINARY_DIR) / "audio-fixtures";
        const fs::path script = fs::path(HALVIX_SOURCE_DIR) / "tests/fixtures/audio/make-fixtures.sh";
        fs::create_directories(out.parent_path());
        const int lock = ::open((out.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const fs::path stamp = out / ".made";
        std::error_code ec;
        const bool fresh =
            fs::exists(stamp, ec) && fs::last_write_time(stamp, ec) >= fs::last_write_time(script, ec);
        if (!fresh) {
            fs::remove_all(out, ec);
            const std::string command = "sh '" + script.string() + "' '" + out.string() + "' >/dev/null";
            if (std::system(command.c_str()) == 0) std::ofstream(stamp) << "ok\n";
        }
        if (lock >= 0) ::close(lock);
        return out;
    }();
    if (!fs::exists(dir / ".made")) ADD_FAILURE() << "make-fixtures.sh failed";
    return dir;
}

inline std::string fixture(const std::string& name) {
    return (fixtures() / name).string();
}

// A fresh empty folder for one test, its paths as texts, and fixtures copied into it.
class temp_dir : public test_support::temp_folder {
  public:
    temp_dir() : temp_folder("audio-test") {}

    std::string operator/(const std::string& rel) const { return (path() / rel).string(); }

    // Copies a fixture to `rel`, making the folders on the way.
    std::string copy(const std::string& name, const std::string& rel) const {
        const fs::path to = path() / rel;
        fs::create_directories(to.parent_path());
        fs::copy_file(fixtures() / name, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
};

}  // namespace audio_test
