#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"
#include "state/sqlite.hpp"
#include "state/values.hpp"

namespace halvix::state {

// A stored value that could not be read, copied byte for byte into a file of its own (or, when even that
// failed, kept in the database and no longer overwritten).
struct value_set_aside {
    std::string key;
    std::optional<std::filesystem::path> file;
    std::string error;  // why it could not be copied, when `file` is empty
};

// What opening found, for the notices the page shows.
struct open_report {
    bool created = false;                            // no database was there before this start
    std::optional<std::filesystem::path> set_aside;  // a damaged file, kept under this name
    std::string damage;                              // what was wrong with it
    std::size_t taken_over = 0;                      // values the new database started with
    std::vector<value_set_aside> values_set_aside;   // values that are not JSON, moved out of the way
};

struct opened_state {
    sqlite::db_ptr db;
    open_report report;
    key_set held;  // keys whose unreadable values could not be copied aside: never overwritten
};

// Opens the stored state in `file` (WAL), never losing what a file holds: a sound file is used as it is; a
// damaged one (empty, damaged pages, not ours) is moved aside whole and a new one created; values that
// are not JSON are copied to files beside it first. A new database starts with `initial_values`, unless
// it replaces a damaged file. A file that cannot be judged (another copy holds it locked) is an error.
shell::result<opened_state> open_state_file(const std::filesystem::path& file,
                                            const std::function<entries()>& initial_values);

// Moves the file and its WAL companions aside under "<name>.damaged-<time>" (with "-2", "-3"... when
// taken); never deletes anything. Answers the new name.
shell::result<std::filesystem::path> set_aside_file(const std::filesystem::path& file);

// The bytes of one stored value, written whole into a new file in `folder` named after the key.
shell::result<std::filesystem::path> copy_aside(const std::filesystem::path& folder, std::string_view key,
                                                std::string_view bytes);

}  // namespace halvix::state
