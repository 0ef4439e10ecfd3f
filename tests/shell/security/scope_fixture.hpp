#pragma once
// A throw-away tree: a data folder with visible and dot entries, a folder outside it, and links out.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace scope_test {

namespace fs = std::filesystem;

class tree {
  public:
    tree() {
        std::string pattern = (fs::temp_directory_path() / "scope-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_root = fs::canonical(pattern);
        for (const char* d : {"data/sub/deep", "data/.dot/inner", "data/sub/.hid",
                              "outside/music/album/.cache", "outside/music/album/cd1"})
            fs::create_directories(m_root / d);
        for (const char* f :
             {"data/a.txt", "data/.hidden", "data/sub/b.txt", "data/sub/.b", "data/sub/deep/c.txt",
              "data/.dot/x.txt", "data/.dot/inner/y.txt", "data/sub/.hid/z.txt", "outside/secret.txt",
              "outside/music/one.mp3", "outside/music/album/two.mp3", "outside/music/album/cd1/three.mp3",
              "outside/music/album/.cache/four.mp3"})
            std::ofstream(m_root / f) << f;
        fs::create_symlink(m_root / "outside", m_root / "data/out-link");
        fs::create_symlink("../../outside/secret.txt", m_root / "data/sub/secret-link");
        fs::create_symlink(m_root / "outside/nowhere.txt", m_root / "data/dangling");
        fs::create_symlink(m_root / "data", m_root / "outside/data-link");
    }
    ~tree() {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    tree(const tree&) = delete;
    tree& operator=(const tree&) = delete;

    const fs::path& root() const { return m_root; }
    fs::path data() const { return m_root / "data"; }
    std::string at(const std::string& relative) const { return (m_root / relative).string(); }

  private:
    fs::path m_root;
};

}  // namespace scope_test
