/*
 * Decides whether a path may be used, by glob patterns and by files and folders granted at run
 * time. resolve_for_check turns a path into an absolute one with links followed; the pattern tests
 * and runtime_scope::allows then compare text only, without touching the disk, so they expect its
 * result. Granted entries are resolved once, when added, and guarded by m_mutex.
 */
#include "shell/scope.hpp"

#include <deque>
#include <mutex>
#include <optional>

namespace shell {

namespace {

namespace fs = std::filesystem;

// Returns views into `path`, so its text has to outlive them. Empty pieces are dropped: "/a//b/"
// gives "a" and "b", and "/" gives nothing.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < path.size()) {
        auto slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > at) out.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return out;
}

bool hidden(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

// One component against one pattern component: `*`, `?` and `\` escapes.
bool component_match(std::string_view pat, std::string_view name) {
    // A leading wildcard does not match a dot name: "*" skips ".ssh", while ".s*" matches it.
    if (hidden(name) && (pat.empty() || pat.front() == '*' || pat.front() == '?')) return false;
    std::size_t p = 0, n = 0;
    // On a mismatch only the last star is retried, with one more character taken each time.
    // "*.txt" on "a.b.txt" fails from index 0, 1 and 2, then matches from 3, the star having taken
    // "a.b".
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
            continue;
        }
        if (p < pat.size()) {
            char want = pat[p];
            // Read before the escape is undone, so "\?" matches only a question mark. A backslash
            // that ends the pattern stands for itself.
            bool any = want == '?';
            if (want == '\\' && p + 1 < pat.size()) want = pat[++p];
            if (any || want == name[n]) {
                ++p;
                ++n;
                continue;
            }
        }
        if (star == std::string_view::npos) return false;
        p = star + 1;
        n = ++resume;
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

bool match_from(const std::vector<std::string_view>& pats, std::size_t i,
                const std::vector<std::string_view>& names, std::size_t j) {
    if (i == pats.size()) return j == names.size();
    if (pats[i] == "**") {
        for (std::size_t k = j; k <= names.size(); ++k) {
            if (k > j && hidden(names[k - 1])) break;  // `**` never crosses a dot name
            if (match_from(pats, i + 1, names, k)) return true;
        }
        return false;
    }
    if (j == names.size()) return false;
    return component_match(pats[i], names[j]) && match_from(pats, i + 1, names, j + 1);
}

std::string escape_glob(std::string_view literal) {
    std::string out;
    for (char c : literal) {
        if (c == '*' || c == '?' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Names below `root` down to `resolved`, or nothing when it is not below.
std::optional<std::vector<std::string_view>> below(std::string_view root, std::string_view resolved) {
    if (root == "/") return components(resolved);
    // The character after the prefix has to be a slash, or "/data2/x" would count as below
    // "/data". A path is not below itself.
    if (resolved.size() <= root.size() || resolved.substr(0, root.size()) != root ||
        resolved[root.size()] != '/')
        return std::nullopt;
    return components(resolved.substr(root.size()));
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view path) {
    bool pat_abs = !pattern.empty() && pattern.front() == '/';
    bool path_abs = !path.empty() && path.front() == '/';
    // components drops the leading slash, so without this test "a/b" would match "/a/b".
    if (pat_abs != path_abs) return false;
    return match_from(components(pattern), 0, components(path), 0);
}

result<fs::path> resolve_for_check(const fs::path& path) {
    const auto& text = path.native();
    // System calls stop at a zero byte, so the path checked and the path used could differ.
    if (text.empty() || text.find('\0') != std::string::npos) return fail("invalid path: " + text);
    std::error_code ec;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ec);
    if (ec) return fail("invalid path: " + text);

    // Walk the components, following every link of the part that exists; past the first missing
    // component the rest can only be lexical.
    std::deque<std::string> rest;
    for (auto& part : absolute.lexically_normal().relative_path()) rest.push_back(part.string());
    fs::path resolved = "/";
    bool missing = false;
    int links = 0;
    while (!rest.empty()) {
        std::string part = std::move(rest.front());
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        fs::path candidate = resolved / part;
        if (!missing) {
            auto status = fs::symlink_status(candidate, ec);
            if (ec || status.type() == fs::file_type::not_found) {
                missing = true;
            } else if (status.type() == fs::file_type::symlink) {
                if (++links > 40) return fail("too many levels of symbolic links: " + text);
                fs::path target = fs::read_symlink(candidate, ec);
                if (ec) return fail("invalid path: " + text);
                std::deque<std::string> parts;
                for (auto& t : target.relative_path()) parts.push_back(t.string());
                // The target's parts go before what is left. With "/a/l" linking to "../b" and "x"
                // left, `resolved` is still "/a" and `rest` becomes "..", "b", "x", which ends at
                // "/b/x".
                rest.insert(rest.begin(), parts.begin(), parts.end());
                if (target.is_absolute()) resolved = "/";
                continue;
            }
        }
        resolved = std::move(candidate);
    }
    return resolved;
}

std::string expand_scope_pattern(std::string_view pattern, const fs::path& data_dir) {
    constexpr std::string_view var = "$APPDATA";
    if (pattern.substr(0, var.size()) != var) return std::string(pattern);
    auto tail = pattern.substr(var.size());
    if (!tail.empty() && tail.front() != '/') return std::string(pattern);  // e.g. "$APPDATAX"
    auto root = resolve_for_check(data_dir);
    return escape_glob(root ? root->string() : data_dir.lexically_normal().string()) + std::string(tail);
}

bool scope_patterns::forbids(const fs::path& resolved) const {
    for (const auto& p : deny)
        if (glob_match(p, resolved.native())) return true;
    return false;
}

bool scope_patterns::allows(const fs::path& resolved) const {
    for (const auto& p : allow)
        if (glob_match(p, resolved.native())) return true;
    return false;
}

void runtime_scope::add_file(const fs::path& path) {
    // Resolved before the lock is taken, so slow disk access does not hold up readers. A path that
    // cannot be resolved adds nothing.
    auto resolved = resolve_for_check(path);
    if (!resolved) return;
    std::unique_lock lock(m_mutex);
    m_entries.push_back({resolved->string(), entry::kind::file});
}

void runtime_scope::add_folder(const fs::path& path, bool recursive) {
    auto resolved = resolve_for_check(path);
    if (!resolved) return;
    std::unique_lock lock(m_mutex);
    m_entries.push_back({resolved->string(), recursive ? entry::kind::tree : entry::kind::folder});
}

bool runtime_scope::allows(const fs::path& resolved) const {
    const std::string& p = resolved.native();
    std::shared_lock lock(m_mutex);
    for (const auto& e : m_entries) {
        // The granted path itself is allowed even when its own name starts with a dot; the dot
        // rule covers only the names below it.
        if (p == e.path) return true;
        if (e.what == entry::kind::file) continue;
        auto names = below(e.path, p);
        if (!names || names->empty()) continue;
        if (e.what == entry::kind::folder && names->size() != 1) continue;
        bool visible = true;
        for (auto name : *names) visible = visible && !hidden(name);
        if (visible) return true;
    }
    return false;
}

}  // namespace shell
