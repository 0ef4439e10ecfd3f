// The shell's built-in path module: the per-user folders and string helpers on paths.
#include <filesystem>
#include <map>

#include "../builtin_modules.hpp"
#include "../call_args.hpp"
#include "platform/folders.hpp"

namespace shell::plugins {

namespace {

namespace stdfs = std::filesystem;

// Names are matched exactly, case included: the application's own folders first, then whatever
// platform::user_folder knows. A name neither recognises fails with that name in the text.
result<std::string> directory(const plugin_host& host, std::string_view name) {
    const auto& app = host.app();
    if (name == "AppData" || name == "AppLocalData") return app.data_dir.string();
    if (name == "AppConfig") return app.config_dir.string();
    if (name == "AppCache") return app.cache_dir.string();
    if (name == "AppLog") return (app.data_dir / "logs").string();
    if (name == "Resource") return host.executable_path().parent_path().string();
    if (auto folder = platform::user_folder(name)) return folder->string();
    return fail("unknown directory: " + std::string(name));
}

// Lexical only: ".." and "." are folded, nothing is looked up on disk.
std::string normal(const stdfs::path& p) {
    // Folding can leave a closing slash: "a/b/.." becomes "a/", which is cut to "a". The size
    // check keeps the root "/" whole, and an empty path is answered as ".".
    auto out = p.lexically_normal().string();
    if (out.empty()) return ".";
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// One element that is not a string refuses the whole list. An empty list passes, and `join` then
// answers ".".
result<std::vector<std::string>> string_list(const invoke_call& call, std::string_view key,
                                             std::string_view command) {
    auto& value = object_arg(call, key);
    if (!value.is_array()) return fail(invalid_arg(key, command, "invalid type: expected a list of strings"));
    std::vector<std::string> out;
    for (auto& v : value) {
        if (!v.is_string())
            return fail(invalid_arg(key, command, "invalid type: expected a list of strings"));
        out.push_back(v.get<std::string>());
    }
    return out;
}

// "a//" becomes "a", while "/" stays because the loop stops at one character.
std::string trimmed(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// m_host is borrowed and set by init, which must run before `resolve_directory` reads the folders
// through it.
class path_module final : public plugin {
  public:
    std::string_view name() const override { return "path"; }
    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        return {};
    }

    // The work is done at once, so the reply is called exactly once before this returns.
    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        auto answer = run(command, call);
        reply(answer ? std::move(*answer) : invoke_response::error(answer.error()));
    }

  private:
    // Commands with arguments of their own come first. Everything after them shares the "path"
    // argument, so a bad "path" is reported before an unknown command is.
    result<invoke_response> run(std::string_view command, const invoke_call& call) const {
        if (command == "resolve_directory") {
            auto which = string_arg(call, "directory", command);
            if (!which) return fail(which.error());
            auto dir = directory(*m_host, *which);
            if (!dir) return fail(dir.error());
            // "path" is optional here: a value that is empty or not a string is ignored, and the
            // folder is answered as it is, without folding.
            auto& below = object_arg(call, "path");
            if (below.is_string() && !below.get<std::string>().empty())
                return json_reply(normal(stdfs::path(*dir) / below.get<std::string>()));
            return json_reply(*dir);
        }
        if (command == "join" || command == "resolve") {
            auto parts = string_list(call, "paths", command);
            if (!parts) return fail(parts.error());
            stdfs::path joined;
            for (const auto& p : *parts) joined /= p;
            if (command == "resolve") {
                // With the error code, a failure such as an unreadable working directory becomes a
                // reply instead of an exception.
                std::error_code ec;
                joined = stdfs::absolute(joined, ec);
                if (ec) return fail("cannot resolve the path: " + ec.message());
            }
            return json_reply(normal(joined));
        }
        auto path = string_arg(call, "path", command);
        if (!path) return fail(path.error());
        // filename() is empty for a path that ends in a slash. Trimming first gives "/a/b/" the
        // base name "b" and the parent "/a".
        stdfs::path p(trimmed(*path));
        if (command == "normalize") return json_reply(normal(*path));
        if (command == "is_absolute") return json_reply(p.is_absolute());
        if (command == "dirname") {
            // A bare name such as "notes.txt" has no parent, which is answered as ".".
            auto parent = p.parent_path().string();
            return json_reply(parent.empty() ? std::string(".") : parent);
        }
        if (command == "extname") {
            // The dot is dropped: "a.tar.gz" gives "gz". A leading dot starts no extension, so
            // ".profile" gives an empty text.
            auto ext = p.extension().string();
            return json_reply(ext.empty() ? ext : ext.substr(1));
        }
        if (command == "basename") {
            auto base = p.filename().string();
            if (auto& ext = object_arg(call, "ext"); ext.is_string()) {
                // "txt" and ".txt" work alike: either turns "notes.txt" into "notes". A base name
                // equal to the extension is kept, since cutting it would leave nothing.
                auto e = ext.get<std::string>();
                if (!e.empty() && e.front() != '.') e.insert(e.begin(), '.');
                if (!e.empty() && base.size() > e.size() && base.ends_with(e))
                    base.resize(base.size() - e.size());
            }
            return json_reply(base);
        }
        return unsupported("path", command);
    }

    plugin_host* m_host = nullptr;
};

}  // namespace

std::unique_ptr<plugin> make_path_module() {
    return std::make_unique<path_module>();
}

}  // namespace shell::plugins
