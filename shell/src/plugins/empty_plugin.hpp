#pragma once
#include <string>

#include "shell/plugin.hpp"

namespace shell::plugins {

// A plugin that knows no command yet: every call is refused with a clear text.
class empty_plugin : public plugin {
  public:
    explicit empty_plugin(std::string name) : m_name(std::move(name)) {}
    std::string_view name() const override { return m_name; }
    void invoke(std::string_view command, invoke_call, reply_fn reply) override {
        reply(invoke_response::error("plugin:" + m_name + "|" + std::string(command) +
                                     " is not supported on this platform"));
    }

  private:
    std::string m_name;
};

}  // namespace shell::plugins
