// Packs the built page into sources linked into the program: asset_packer <dist> <out-dir> <function>
#include <cstdio>

#include "packer.hpp"

// Packs the whole folder in memory before writing any source, and stops at the first failure with
// exit code 1, or 2 for wrong arguments.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <dist> <out-dir> <function-name>\n", argv[0]);
        return 2;
    }
    auto files = packer::pack_directory(argv[1]);
    if (!files) {
        std::fprintf(stderr, "asset packer: %s\n", files.error().c_str());
        return 1;
    }
    // An empty folder is not an error to pack_directory, so it is refused here, before
    // write_sources runs.
    if (files->empty()) {
        std::fprintf(stderr, "asset packer: %s holds no file; build the interface first\n", argv[1]);
        return 1;
    }
    if (auto r = packer::write_sources(*files, argv[2], argv[3]); !r) {
        std::fprintf(stderr, "asset packer: %s\n", r.error().c_str());
        return 1;
    }
    return 0;
}
