// File and folder choosers over GtkFileChooserNative (GTK 4.8 has no GtkFileDialog).
#include "platform/dialogs.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

#include "core/guarded.hpp"
#include "gobject.hpp"
#include "main_window.hpp"

namespace shell::platform {

namespace {

namespace stdfs = std::filesystem;
using gtk::g_ptr;

using done_fn = std::function<void(std::vector<std::string>)>;

// State of one open chooser, made on the heap by show_file_dialog and deleted by on_response. The
// reference here is a second one: the local one in show_file_dialog goes when that function
// returns, with the dialog still up.
struct pending {
    g_ptr<GtkFileChooserNative> chooser;
    done_fn done;
};

// The path may name a folder, a file, or for a save a file yet to be made: saving to
// /home/u/new.txt opens /home/u, if that is a folder, and proposes new.txt. The error_code
// overloads turn a failed lookup into a plain no instead of an exception.
void apply_default_path(GtkFileChooser* chooser, const file_dialog_request& request) {
    if (request.default_path.empty()) return;
    std::error_code ec;
    stdfs::path p(request.default_path);
    auto folder = [&](const stdfs::path& dir) {
        // A bare name such as notes.txt has an empty parent path, which leaves the chooser's
        // folder alone.
        if (dir.empty() || !stdfs::is_directory(dir, ec)) return;
        g_ptr<GFile> file(g_file_new_for_path(dir.c_str()));
        gtk_file_chooser_set_current_folder(chooser, file.get(), nullptr);
    };
    if (stdfs::is_directory(p, ec)) {
        folder(p);
    } else if (request.save) {
        folder(p.parent_path());
        gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    } else if (stdfs::exists(p, ec)) {
        g_ptr<GFile> file(g_file_new_for_path(p.c_str()));
        gtk_file_chooser_set_file(chooser, file.get(), nullptr);
    } else {
        // A file to open that does not exist still leads to the folder it would be in.
        folder(p.parent_path());
    }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> out;
    g_ptr<GListModel> files(gtk_file_chooser_get_files(chooser));
    auto n = files ? g_list_model_get_n_items(files.get()) : 0u;
    for (guint i = 0; i < n; ++i) {
        g_ptr<GFile> file(G_FILE(g_list_model_get_item(files.get(), i)));
        // Null for a file without a local path; it is left out, so the list can be shorter than
        // the selection.
        std::unique_ptr<char, gtk::g_free_deleter> path(g_file_get_path(file.get()));
        if (path) out.emplace_back(path.get());
    }
    return out;
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
    // Takes the state back from the handler's data. It is freed on return, after the destroy
    // below, so its reference keeps the dialog valid until then.
    std::unique_ptr<pending> p(static_cast<pending*>(data));
    std::vector<std::string> picked;
    // After any other response, such as cancel, the callback still runs, with an empty list.
    if (response == GTK_RESPONSE_ACCEPT) picked = chosen_paths(GTK_FILE_CHOOSER(dialog));
    detail::guarded("dialog: the answer", [&] { p->done(std::move(picked)); });
    gtk_native_dialog_destroy(dialog);
}

}  // namespace

void show_file_dialog(window* parent, const file_dialog_request& request,
                      std::function<void(std::vector<std::string>)> done) {
    // A save request wins over `directory` when both are set.
    auto action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                  : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    // Null without a parent or for another kind of window; the dialog then has no parent to stay
    // above.
    auto* main = dynamic_cast<gtk::main_window*>(parent);
    g_ptr<GtkFileChooserNative> native(
        gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                    main ? main->native() : nullptr, action, nullptr, nullptr));
    auto* chooser = GTK_FILE_CHOOSER(native.get());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native.get()), TRUE);
    // GTK does not allow multiple selection in save mode.
    if (!request.save) gtk_file_chooser_set_select_multiple(chooser, request.multiple);
    if (request.save) gtk_file_chooser_set_create_folders(chooser, TRUE);
    for (const auto& f : request.filters) {
        g_ptr<GtkFileFilter> filter(gtk_file_filter_new());
        gtk_file_filter_set_name(filter.get(), f.name.c_str());
        for (const auto& ext : f.extensions) {
            // A suffix match needs a dot in the name; the pattern also takes names such as
            // Makefile.
            if (ext == "*")
                gtk_file_filter_add_pattern(filter.get(), "*");
            else
                gtk_file_filter_add_suffix(filter.get(), ext.c_str());  // case ignored
        }
        gtk_file_chooser_add_filter(chooser, filter.get());
    }
    apply_default_path(chooser, request);

    // The pending answer holds the chooser until it has answered.
    auto* state = new pending{native, std::move(done)};
    g_signal_connect(native.get(), "response", G_CALLBACK(on_response), state);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native.get()));
}

}  // namespace shell::platform
