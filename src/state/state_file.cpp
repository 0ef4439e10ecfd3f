#include "state/state_file.hpp"

#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "settings/atomic_write.hpp"

namespace halvix::state {

namespace fs = std::filesystem;

namespace {

constexpr const char* k_schema =
    "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

bool has_state_table(sqlite3* db) {
    auto s =
        sqlite::statement::prepare(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='state'");
    if (!s) return false;
    auto row = s->step();
    return row && *row;
}

// What is wrong with an existing file, judged before anything is written to it: empty, damaged pages, or
// not our database. nullopt for a sound file; an error (not damage) when it cannot be judged, such as a
// file another copy holds locked, which must never be set aside.
struct judgement {
    std::optional<std::string> damage;
    std::optional<std::string> error;
};

judgement judge(sqlite3* db, const fs::path& file) {
    std::error_code ec;
    if (fs::file_size(file, ec) == 0 && !ec) return {"The file was empty.", {}};
    {
        auto s = sqlite::statement::prepare(db, "PRAGMA quick_check");
        auto row = s ? s->step() : shell::result<bool>(shell::fail(s.error()));
        if (!row && sqlite::busy(db)) return {{}, row.error()};
        if (!row || !*row) return {"The file is not a database Halvix can read.", {}};
        if (s->text(0) != "ok") return {"The file is damaged.", {}};
    }
    if (!has_state_table(db)) return {"The file holds no stored state of Halvix.", {}};
    return {};
}

std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A file name made of the key's plain characters, so any key gives a name inside the folder.
std::string file_name_of(std::string_view key) {
    std::string out;
    for (const unsigned char c : key.substr(0, 100)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        out += plain ? static_cast<char>(c) : '_';
    }
    return out.empty() || out.front() == '.' ? "value" + out : out;
}

// The table and its first values, in one transaction; answers how many values were stored.
shell::result<std::size_t> create(sqlite3* db, const entries& initial) {
    auto tx = sqlite::transaction::begin(db);
    if (!tx) return shell::fail(tx.error());
    if (auto made = sqlite::exec(db, k_schema); !made) return shell::fail(made.error());
    auto put = sqlite::statement::prepare(db, "INSERT OR REPLACE INTO state (key, value) VALUES (?1, ?2)");
    if (!put) return shell::fail(put.error());
    std::size_t stored = 0;
    for (const auto& [key, value] : initial) {
        if (key.size() > k_max_key_bytes || value.size() > k_max_value_bytes || !is_json(value)) continue;
        if (auto row = put->run({key, value}); !row) return shell::fail(row.error());
        ++stored;
    }
    if (auto done = tx->commit(); !done) return shell::fail(done.error());
    return stored;
}

// A value that is not JSON would be left out of every load and then replaced by the page's next write:
// its bytes go to a file first and the row goes, so the next start does not find it again. A value that
// cannot be copied stays where it is and its key is held.
void keep_unreadable_values(sqlite3* db, const fs::path& folder, open_report& report, key_set& held) {
    std::vector<std::pair<std::string, std::string>> unreadable;
    {
        auto s = sqlite::statement::prepare(db, "SELECT key, value FROM state");
        if (!s) return;
        for (auto row = s->step(); row && *row; row = s->step()) {
            std::string value(s->bytes(1));
            if (!is_json(value)) unreadable.emplace_back(s->bytes(0), std::move(value));
        }
    }
    for (auto& [key, value] : unreadable) {
        value_set_aside kept{key, {}, {}};
        if (auto file = copy_aside(folder, key, value); file) {
            kept.file = *file;
            if (auto del = sqlite::statement::prepare(db, "DELETE FROM state WHERE key = ?1"); del)
                (void)del->run({key});
            std::fprintf(stderr, "halvix: the stored value of \"%s\" is not JSON; it was kept as %s\n",
                         key.c_str(), file->c_str());
        } else {
            kept.error = file.error();
            held.insert(key);
            std::fprintf(stderr,
                         "halvix: the stored value of \"%s\" is not JSON and could not be copied (%s)\n",
                         key.c_str(), kept.error.c_str());
        }
        report.values_set_aside.push_back(std::move(kept));
    }
}

}  // namespace

shell::result<fs::path> set_aside_file(const fs::path& file) {
    fs::path target = file;
    target += ".damaged-" + stamp();
    for (int n = 2; fs::exists(target); ++n) {
        target = file;
        target += ".damaged-" + stamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return shell::fail(ec.message());
    for (const char* extra : {"-wal", "-shm"}) {
        fs::path from = file, to = target;
        from += extra;
        to += extra;
        if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    return target;
}

shell::result<fs::path> copy_aside(const fs::path& folder, std::string_view key, std::string_view bytes) {
    const std::string base = file_name_of(key) + ".damaged-" + stamp();
    fs::path target = folder / base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = folder / (base + "-" + std::to_string(n));
    if (auto written = settings::replace_file(target, bytes); !written) return shell::fail(written.error());
    return target;
}

shell::result<opened_state> open_state_file(const fs::path& file,
                                            const std::function<entries()>& initial_values) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    open_report report;
    const bool existed = fs::exists(file, ec);

    auto db = sqlite::open(file);
    if (db && existed) {
        const auto verdict = judge(db->get(), file);
        if (verdict.error) return shell::fail("the stored state cannot be opened: " + *verdict.error);
        if (verdict.damage) {
            db = shell::fail(*verdict.damage);
            report.damage = *verdict.damage;
        }
    } else if (!db && existed) {
        report.damage = "The file is not a database Halvix can read.";
    }
    if (!db && existed) {
        auto aside = set_aside_file(file);
        if (!aside) return shell::fail("the stored state cannot be opened nor set aside: " + aside.error());
        report.set_aside = *aside;
        db = sqlite::open(file);
    }
    shell::result<void> ready = db ? sqlite::exec(db->get(), "PRAGMA journal_mode=WAL")
                                   : shell::result<void>(shell::fail(db.error()));
    if (ready) ready = sqlite::exec(db->get(), "PRAGMA synchronous=NORMAL");
    if (!ready) return shell::fail("the stored state cannot be opened: " + ready.error());

    opened_state out{std::move(*db), std::move(report), {}};
    out.report.created = !has_state_table(out.db.get());
    if (out.report.created) {
        entries initial;
        if (!out.report.set_aside && initial_values) initial = initial_values();
        auto created = create(out.db.get(), initial);
        if (!created) return shell::fail("the stored state cannot be created: " + created.error());
        out.report.taken_over = *created;
    } else {
        keep_unreadable_values(out.db.get(), file.parent_path(), out.report, out.held);
    }
    return out;
}

}  // namespace halvix::state
