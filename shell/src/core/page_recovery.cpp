/*
 * Reloads the page after its web process ends, at most three times in a sliding 60 seconds. An end
 * comes in through on_terminated, which records it and calls reload; reload plants a user script
 * carrying the reason, and on_load_finished takes that script out again. A restart goes the same
 * way but empties the record first, so it is not held back by the limit.
 */
#include "page_recovery.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace shell::detail {

namespace {

constexpr std::size_t k_max_restarts = 3;
constexpr auto k_restart_window = std::chrono::seconds(60);

const char* reason_text(platform::process_end reason) {
    switch (reason) {
        case platform::process_end::crashed:
            return "crashed";
        case platform::process_end::exceeded_memory_limit:
            return "exceeded-memory-limit";
        default:
            return "terminated";
    }
}

}  // namespace

page_recovery::outcome page_recovery::on_terminated(platform::process_end reason) {
    // The shell itself ended it: nothing to bring back.
    if (reason == platform::process_end::ended_by_host) return outcome::ignored;
    m_last_reason = reason_text(reason);
    const auto now = std::chrono::steady_clock::now();
    while (!m_recent.empty() && now - m_recent.front() > k_restart_window) m_recent.pop_front();
    // Ends at 0, 10 and 20 s reload the page and one at 30 s gives up. That one is not recorded,
    // so an end at 61 s finds the entry of 0 s expired and reloads again.
    if (m_recent.size() >= k_max_restarts) {
        std::fprintf(stderr, "web process %s again; the page is not reloaded any more\n", m_last_reason);
        return outcome::given_up;
    }
    m_recent.push_back(now);
    std::fprintf(stderr, "web process %s; reloading the page\n", m_last_reason);
    reload(m_last_reason);
    return outcome::reloaded;
}

void page_recovery::restart() {
    m_recent.clear();
    std::fprintf(stderr, "the interface is started again on request\n");
    reload(m_last_reason);
}

void page_recovery::reload(const char* reason) {
    // A new reload can come before the last one finished; dropping the old mark first keeps at
    // most one script registered.
    drop_mark();
    const nlohmann::json mark = {{"reason", reason}};
    const std::string source =
        "Object.defineProperty(window, Symbol.for('shell.webProcessRestart'), { value: "
        "Object.freeze(" +
        mark.dump() + ") });";
    // Registered before the reload, so that the new document already runs it.
    m_mark = m_view.add_user_script(source, m_origin);
    m_view.reload();
}

void page_recovery::on_load_finished() {
    drop_mark();
}

void page_recovery::drop_mark() {
    if (!m_mark) return;
    m_view.remove_user_script(*m_mark);
    m_mark.reset();
}

}  // namespace shell::detail
