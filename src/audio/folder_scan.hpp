#pragma once
#include <string>
#include <vector>

#include "audio/audio_file.hpp"

namespace halvix::audio {

// The audio files that a scan of `root` (a folder) reads, in walk order: depth first, each folder's entries
// in the file system's order, subfolders walked where they are met; the folder's own files are level 1,
// folders of level 4 are not entered, links to folders are not followed, unreadable folders are skipped.
std::vector<std::string> walk_audio_files(const std::string& root);

// Reads every file with read_audio_metadata on a fixed pool of threads; unreadable files are dropped and
// the rest keep their order.
std::vector<AudioFileInfo> read_all(const std::vector<std::string>& paths, cover_folder* covers);

// The same files' records as JSON text, to_json_text(read_all(paths)), each record written as its file is
// read.
std::string read_all_json(const std::vector<std::string>& paths, cover_folder* covers);

}  // namespace halvix::audio
