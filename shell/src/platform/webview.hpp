#pragma once
// The system webview inside the one window, as the shell drives it.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/result.hpp"

namespace shell::platform {

// Why the page's web process ended.
enum class process_end { crashed, exceeded_memory_limit, ended_by_host, other };

using user_script_id = std::uint64_t;

class webview {
  public:
    virtual ~webview() = default;
    virtual void load(const std::string& uri) = 0;
    virtual void reload() = 0;
    // The address of the document shown; empty before the first load.
    virtual std::string uri() const = 0;
    // Runs `script` in the page's top frame; nothing comes back.
    virtual void evaluate(const std::string& script) = 0;
    // Runs `body` as the body of an async function in the page; `done` gets its failure, on the main thread.
    virtual void call_async(const std::string& body, std::function<void(result<void>)> done) = 0;
    // `source` runs at document start in the top frame of every page under `origin` ("app://localhost"),
    // from the next document on, until removed.
    virtual user_script_id add_user_script(const std::string& source, const std::string& origin) = 0;
    virtual void remove_user_script(user_script_id id) = 0;
};

}  // namespace shell::platform
