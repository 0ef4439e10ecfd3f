/*
 * Stands in for the platform webview in shell tests: requests are kept in public fields that a
 * test reads afterwards, and an asynchronous call completes before it returns. Removing a script
 * takes it out of the map of scripts, while the list of origins keeps its entry.
 */
#pragma once
// A webview that records what the shell asks of it.
#include <map>
#include <string>
#include <vector>

#include "platform/webview.hpp"

namespace test_support {

class fake_webview final : public shell::platform::webview {
  public:
    void load(const std::string& uri) override { address = uri; }
    void reload() override { ++reloads; }
    std::string uri() const override { return address; }
    void evaluate(const std::string& script) override { evaluated.push_back(script); }
    // The callback runs on the caller's stack with a default result, so code under test sees it
    // before its own call returns.
    void call_async(const std::string&, std::function<void(shell::result<void>)> done) override { done({}); }
    shell::platform::user_script_id add_user_script(const std::string& source,
                                                    const std::string& origin) override {
        // The counter goes up first, so ids start at 1 and a removed script's id is not handed out
        // again.
        scripts.emplace(++m_next, source);
        origins.push_back(origin);
        return m_next;
    }
    void remove_user_script(shell::platform::user_script_id id) override { scripts.erase(id); }

    std::string address;
    int reloads = 0;
    std::vector<std::string> evaluated;
    std::map<shell::platform::user_script_id, std::string> scripts;  // those in place now
    std::vector<std::string> origins;

  private:
    shell::platform::user_script_id m_next = 0;
};

}  // namespace test_support
