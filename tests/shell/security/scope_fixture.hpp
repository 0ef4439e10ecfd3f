/*
 * Builds a small folder tree on disk for the scope and file-command tests. Folders come first,
 * then files, then links, since a file cannot be written before its folder exists. Each file holds
 * its own relative path, so a test can tell files apart by content.
 */
#pragma once
// A throw-away tree: a data folder with visible and dot entries, a folder outside it, and links out.
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.hpp"

namespace scope_test {

namespace fs = std::filesystem;

class tree {
  public:
    tree() {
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
        // A relative target counts from the link's own folder, data/sub, so two steps up reach the
        // root.
        fs::create_symlink("../../outside/secret.txt", m_root / "data/sub/secret-link");
        // The target is never created, which leaves the link dangling.
        fs::create_symlink(m_root / "outside/nowhere.txt", m_root / "data/dangling");
        fs::create_symlink(m_root / "data", m_root / "outside/data-link");
    }
    const fs::path& root() const { return m_root; }
    fs::path data() const { return m_root / "data"; }
    std::string at(const std::string& relative) const { return (m_root / relative).string(); }

  private:
    test_support::temp_folder m_dir{"scope-test"};
    // Refers into m_dir, which therefore has to be declared first.
    const fs::path& m_root = m_dir.path();
};

}  // namespace scope_test
