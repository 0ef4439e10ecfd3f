/*
 * Decides whether a window may call a command and which scope entries go with the call. The module
 * and command form one address, which is looked up among the denied and then the allowed grants;
 * one matching denial outweighs every allowance. Both the plain check and the scope query go
 * through that lookup, so they cannot disagree. No grant means refusal.
 */
#include "shell/permissions.hpp"

namespace shell {

namespace {

// Window label patterns: `*` matches any run of characters, `?` one character.
bool label_match(std::string_view pat, std::string_view label) {
    // Walks both texts once and remembers the latest `*`. On a mismatch the star takes in one more
    // character and matching resumes after it: for "*-b" and "a-a-b" the first "-" fails at the
    // second "a", and the last one fits.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < label.size()) {
        if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pat.size() && (pat[p] == '?' || pat[p] == label[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // Stars left over match nothing, so "main*" covers "main"; any other leftover fails.
    return p == pat.size();
}

bool applies(const permission_grant& grant, std::string_view window, bool from_app_origin) {
    // The origin must agree in both directions: a grant for local pages does not cover remote
    // ones, nor the reverse. A grant without window patterns applies nowhere.
    if (grant.local_origin != from_app_origin) return false;
    for (const auto& pattern : grant.windows)
        if (label_match(pattern, window)) return true;
    return false;
}

std::string address_of(std::string_view module, std::string_view command) {
    return "plugin:" + std::string(module) + "|" + std::string(command);
}

}  // namespace

permission_authority::permission_authority(permission_data data)
    : m_data(std::move(data)),
      m_fs_additions(std::make_shared<runtime_scope>()),
      m_asset_additions(std::make_shared<runtime_scope>()) {}

// An empty result means denied or never granted. The pointers lead into m_data, so they are valid
// only while it stays unchanged.
std::vector<const permission_grant*> permission_authority::applying(std::string_view window,
                                                                    bool from_app_origin,
                                                                    const std::string& address) const {
    if (auto denied = m_data.denied.find(address); denied != m_data.denied.end())
        for (const auto& grant : denied->second)
            if (applies(grant, window, from_app_origin)) return {};
    std::vector<const permission_grant*> out;
    if (auto allowed = m_data.allowed.find(address); allowed != m_data.allowed.end())
        for (const auto& grant : allowed->second)
            if (applies(grant, window, from_app_origin)) out.push_back(&grant);
    return out;
}

result<void> permission_authority::check(std::string_view window, bool from_app_origin,
                                         std::string_view module, std::string_view command) const {
    if (applying(window, from_app_origin, address_of(module, command)).empty())
        return fail(std::string(module) + "." + std::string(command) + " not allowed on window \"" +
                    std::string(window) + "\": no grant of the allow-list covers " +
                    address_of(module, command));
    return {};
}

result<scope_entries> permission_authority::scope_of(std::string_view window, bool from_app_origin,
                                                     std::string_view module,
                                                     std::string_view command) const {
    auto grants = applying(window, from_app_origin, address_of(module, command));
    if (grants.empty()) {
        // Run only for its message: with the same inputs it fails as well, and the caller gets the
        // same wording from both methods.
        auto refused = check(window, from_app_origin, module, command);
        return fail(refused ? "not allowed" : refused.error());
    }
    scope_entries out;
    auto add = [&out](const scope_entries& s) {
        out.allow.insert(out.allow.end(), s.allow.begin(), s.allow.end());
        out.deny.insert(out.deny.end(), s.deny.begin(), s.deny.end());
    };
    // The module's global entries join those of each applying grant. Lists are appended without
    // removing duplicates, and a grant with no scope, or an unknown one, adds nothing.
    if (auto global = m_data.global_scopes.find(module); global != m_data.global_scopes.end())
        add(global->second);
    for (const auto* grant : grants)
        if (grant->scope)
            if (auto s = m_data.command_scopes.find(*grant->scope); s != m_data.command_scopes.end())
                add(s->second);
    return out;
}

}  // namespace shell
