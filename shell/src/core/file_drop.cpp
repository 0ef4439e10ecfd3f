#include "file_drop.hpp"

#include <nlohmann/json.hpp>

namespace shell::detail {

namespace {

class page_drop_sink final : public platform::drop_sink {
  public:
    page_drop_sink(platform::webview& view, file_drop_setup setup)
        : m_view(view), m_setup(std::move(setup)) {}

    bool enter(platform::page_point at, const std::vector<std::string>& paths) override {
        // A drag without local files is not the page's to follow.
        if (droppable(paths).empty()) return false;
        tell_page("enter", point_args(at));
        return true;
    }

    void over(platform::page_point at) override { tell_page("over", point_args(at)); }

    void leave() override { tell_page("leave", nlohmann::json::object()); }

    bool drop(platform::page_point at, const std::vector<std::string>& paths, bool followed) override {
        auto files = droppable(paths);
        if (files.empty()) {
            if (followed) leave();
            return false;
        }
        // The page may read exactly these files, for the rest of the run, as with a dialog pick.
        if (m_setup.authority)
            for (const auto& f : files) m_setup.authority->asset_additions().add_file(f.path);
        tell_page("drop", drop_payload(at.x, at.y, files));
        return true;
    }

  private:
    std::vector<dropped_file> droppable(const std::vector<std::string>& paths) const {
        std::vector<dropped_file> out;
        for (const auto& path : paths)
            if (auto f = droppable_file(path, m_setup.file_types)) out.push_back(std::move(*f));
        return out;
    }

    static nlohmann::json point_args(platform::page_point at) { return {{"x", at.x}, {"y", at.y}}; }

    // Calls the page script, in the app's own page only.
    void tell_page(const char* method, const nlohmann::json& args) {
        if (!m_view.uri().starts_with(m_setup.page_origin + "/")) return;
        m_view.evaluate("window[Symbol.for('shell.fileDrop')]?." + std::string(method) + "(" + args.dump() +
                        ");");
    }

    platform::webview& m_view;
    file_drop_setup m_setup;
};

}  // namespace

std::shared_ptr<platform::drop_sink> make_page_drop_sink(platform::webview& view, file_drop_setup setup) {
    return std::make_shared<page_drop_sink>(view, std::move(setup));
}

}  // namespace shell::detail
