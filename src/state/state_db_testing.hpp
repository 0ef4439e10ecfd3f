#pragma once
// For tests only: what a test needs to see inside the store and the queue.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "state/state_db.hpp"

namespace halvix::state {

struct state_db_testing {
    // A store that commits nothing until resume(), so what a batch holds can be seen.
    static shell::result<std::unique_ptr<state_db>> open_paused(const std::filesystem::path& file,
                                                                open_options options = {}) {
        return state_db::open(file, std::move(options), true);
    }
    static void resume(state_db& db) { db.m_queue.resume(); }
    // Batches committed so far.
    static std::uint64_t commits(const state_db& db) { return db.m_queue.commits(); }
    // The database's page limit, so a full disk can be had without filling one.
    static void set_max_pages(state_db& db, std::uint32_t pages) {
        std::lock_guard connection(db.m_connection);
        (void)sqlite::exec(db.m_db.get(), "PRAGMA max_page_count=" + std::to_string(pages));
    }
};

}  // namespace halvix::state
