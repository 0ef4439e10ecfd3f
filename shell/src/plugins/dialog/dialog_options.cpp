/*
 * Translates between the page's JSON and the dialog plugin's own types. A call's arguments become
 * dialog_options, and the picked paths become the JSON answer, with path_from_text and
 * path_to_text converting at the border. The preset test answer is parsed here too, into the same
 * list of paths a real chooser would give.
 */
#include "dialog_options.hpp"

#include "../call_args.hpp"
#include "shell/path_text.hpp"

namespace shell::plugins {

result<dialog_options> parse_dialog_options(const invoke_call& call, std::string_view command) {
    dialog_options out;
    out.save = command == "save";
    const nlohmann::json* args = &call.args;
    // A nested options object replaces the flat arguments entirely: with {"title": "A", "options":
    // {"multiple": true}} the title is not read. The pointer refers into call.args, so nothing is
    // copied.
    if (auto& nested = object_arg(call, "options"); nested.is_object()) args = &nested;
    if (!args->is_object()) return fail(invalid_arg("options", command, "the arguments are not an object"));
    // Flags are lenient where texts are not: "multiple": "yes" reads as false, while a numeric
    // title fails the call.
    out.multiple = flag_arg(*args, "multiple");
    out.directory = flag_arg(*args, "directory");
    out.recursive = flag_arg(*args, "recursive");
    // Missing and null both leave the target as it was and count as success.
    auto text = [&](const char* key, std::string& into) -> result<void> {
        auto it = args->find(key);
        if (it == args->end() || it->is_null()) return {};
        if (!it->is_string()) return fail(invalid_arg(key, command, "invalid type: expected a string"));
        into = it->get<std::string>();
        return {};
    };
    if (auto r = text("title", out.title); !r) return fail(r.error());
    if (auto r = text("defaultPath", out.default_path); !r) return fail(r.error());
    out.default_path = path_from_text(out.default_path);
    if (auto it = args->find("filters"); it != args->end() && !it->is_null()) {
        if (!it->is_array()) return fail(invalid_arg("filters", command, "invalid type: expected a list"));
        for (const auto& f : *it) {
            auto name = f.is_object() ? f.find("name") : f.end();
            auto exts = f.is_object() ? f.find("extensions") : f.end();
            // The is_object test has to stay first, since name and exts can only be dereferenced
            // once f is known to be an object holding both keys.
            if (!f.is_object() || name == f.end() || !name->is_string() || exts == f.end() ||
                !exts->is_array())
                return fail(
                    invalid_arg("filters", command, "each filter needs a name and a list of extensions"));
            dialog_filter filter{name->get<std::string>(), {}};
            for (const auto& e : *exts) {
                if (!e.is_string())
                    return fail(invalid_arg("filters", command, "extensions must be strings"));
                filter.extensions.push_back(e.get<std::string>());
            }
            out.filters.push_back(std::move(filter));
        }
    }
    return out;
}

std::vector<std::string> parse_test_answer(std::string_view text) {
    // With exceptions off, bad JSON comes back as a discarded value, so a bare /tmp/a.txt becomes
    // the single path, unconverted.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return {std::string(text)};
    std::vector<std::string> out;
    if (parsed.is_string()) out.push_back(path_from_text(parsed.get<std::string>()));
    // Items that are not strings are skipped: ["/a", 3, "/b"] gives two paths. JSON null gives
    // none, the same as a cancelled dialog.
    if (parsed.is_array())
        for (const auto& p : parsed)
            if (p.is_string()) out.push_back(path_from_text(p.get<std::string>()));
    return out;
}

nlohmann::json dialog_answer(const dialog_options& options, const std::vector<std::string>& picked) {
    if (picked.empty()) return nullptr;
    // The request decides the shape, not the number of picks: one file from a multiple open is
    // still a one-item list, and a save gives a single path even with multiple set.
    if (options.multiple && !options.save) {
        auto list = nlohmann::json::array();
        for (const auto& p : picked) list.push_back(path_to_text(p));
        return list;
    }
    return path_to_text(picked.front());
}

}  // namespace shell::plugins
