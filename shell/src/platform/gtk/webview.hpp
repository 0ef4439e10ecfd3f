/*
 * Declares the WebKitGTK form of platform::webview, a wrapper that drives the single WebKitWebView
 * it is built around and keeps the injected user scripts in a map by id.
 */
#pragma once
#include <webkit/webkit.h>

#include <map>

#include "gobject.hpp"
#include "platform/webview.hpp"

namespace shell::platform::gtk {

// A WebKitWebView, owned by its window.
class gtk_webview final : public platform::webview {
  public:
    explicit gtk_webview(WebKitWebView* view) : m_view(view) {}
    ~gtk_webview() override;

    void load(const std::string& uri) override;
    void reload() override;
    std::string uri() const override;
    void evaluate(const std::string& script) override;
    void call_async(const std::string& body, std::function<void(result<void>)> done) override;
    user_script_id add_user_script(const std::string& source, const std::string& origin) override;
    void remove_user_script(user_script_id id) override;

    WebKitWebView* native() const { return m_view; }

  private:
    WebKitWebView* m_view;
    // Each entry holds one reference to its script, and erasing the entry drops that reference
    // through webkit_user_script_unref.
    std::map<user_script_id, g_unique<WebKitUserScript, webkit_user_script_unref>> m_scripts;
    user_script_id m_next_script = 1;
};

}  // namespace shell::platform::gtk
