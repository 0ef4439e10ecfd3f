// The dialog plugin: file and folder pickers over GtkFileChooserNative (GTK 4.8 has no GtkFileDialog).
// Every pick joins the file-system and asset scopes before the call answers.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../builtin_modules.hpp"
#include "../call_args.hpp"
#include "core/gobject.hpp"
#include "dialog_options.hpp"

namespace shell::plugins {

namespace {

namespace stdfs = std::filesystem;
using detail::g_ptr;

class dialog_plugin final : public plugin {
  public:
    std::string_view name() const override { return "dialog"; }

    result<void> init(plugin_host& host, const nlohmann::json&) override {
        m_host = &host;
        // Read once at start: the page has no way to set the process environment.
        if (const char* answer = std::getenv(k_test_answer_variable)) {
            m_test_answer = parse_test_answer(answer);
            std::fprintf(stderr, "dialogs answer from %s, no chooser is shown\n", k_test_answer_variable);
        }
        return {};
    }

    void invoke(std::string_view command, invoke_call call, reply_fn reply) override {
        if (command != "open" && command != "save") {
            reply(unsupported("dialog", command));
            return;
        }
        auto options = parse_dialog_options(call, command);
        if (!options) {
            reply(invoke_response::error(options.error()));
            return;
        }
        if (m_test_answer) {
            finish(*options, *m_test_answer, reply);
            return;
        }
        show(std::move(*options), std::move(reply));
    }

  private:
    struct pending {
        dialog_plugin* self;
        dialog_options options;
        reply_fn reply;
        GtkFileChooserNative* chooser;
    };

    void show(dialog_options options, reply_fn reply) {
        auto action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                      : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
        auto* parent = static_cast<GtkWindow*>(m_host->native_window("main"));
        auto* native = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                   parent, action, nullptr, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(native);
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
        if (!options.save) gtk_file_chooser_set_select_multiple(chooser, options.multiple);
        if (options.save) gtk_file_chooser_set_create_folders(chooser, TRUE);
        for (const auto& f : options.filters) {
            auto* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const auto& ext : f.extensions) {
                if (ext == "*")
                    gtk_file_filter_add_pattern(filter, "*");
                else
                    gtk_file_filter_add_suffix(filter, ext.c_str());  // case ignored
            }
            gtk_file_chooser_add_filter(chooser, filter);
            g_object_unref(filter);
        }
        apply_default_path(chooser, options);

        auto* state = new pending{this, std::move(options), std::move(reply), native};
        g_signal_connect(native, "response",
                         G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                             std::unique_ptr<pending> p(static_cast<pending*>(data));
                             std::vector<std::string> picked;
                             if (response == GTK_RESPONSE_ACCEPT)
                                 picked = chosen_paths(GTK_FILE_CHOOSER(dialog));
                             p->self->finish(p->options, picked, p->reply);
                             gtk_native_dialog_destroy(dialog);
                             g_object_unref(p->chooser);
                         }),
                         state);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    }

    static void apply_default_path(GtkFileChooser* chooser, const dialog_options& options) {
        if (options.default_path.empty()) return;
        std::error_code ec;
        stdfs::path p(options.default_path);
        auto folder = [&](const stdfs::path& dir) {
            if (dir.empty() || !stdfs::is_directory(dir, ec)) return;
            g_ptr<GFile> file(g_file_new_for_path(dir.c_str()));
            gtk_file_chooser_set_current_folder(chooser, file.get(), nullptr);
        };
        if (stdfs::is_directory(p, ec)) {
            folder(p);
        } else if (options.save) {
            folder(p.parent_path());
            gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
        } else if (stdfs::exists(p, ec)) {
            g_ptr<GFile> file(g_file_new_for_path(p.c_str()));
            gtk_file_chooser_set_file(chooser, file.get(), nullptr);
        } else {
            folder(p.parent_path());
        }
    }

    static std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
        std::vector<std::string> out;
        g_ptr<GListModel> files(gtk_file_chooser_get_files(chooser));
        auto n = files ? g_list_model_get_n_items(files.get()) : 0u;
        for (guint i = 0; i < n; ++i) {
            g_ptr<GFile> file(G_FILE(g_list_model_get_item(files.get(), i)));
            std::unique_ptr<char, detail::g_free_deleter> path(g_file_get_path(file.get()));
            if (path) out.emplace_back(path.get());
        }
        return out;
    }

    // Picks join both scopes first, so the page can use a path as soon as it has it.
    void finish(const dialog_options& options, const std::vector<std::string>& picked,
                const reply_fn& reply) {
        const auto& authority = m_host->context().authority;
        for (const auto& path : picked) {
            if (!authority) break;
            if (options.directory && !options.save) {
                authority->fs_additions().add_folder(path, options.recursive);
                authority->asset_additions().add_folder(path, true);
            } else {
                authority->fs_additions().add_file(path);
                authority->asset_additions().add_file(path);
            }
        }
        reply(json_reply(dialog_answer(options, picked)));
    }

    plugin_host* m_host = nullptr;
    std::optional<std::vector<std::string>> m_test_answer;
};

}  // namespace

std::unique_ptr<plugin> make_dialog_plugin() {
    return std::make_unique<dialog_plugin>();
}

}  // namespace shell::plugins
