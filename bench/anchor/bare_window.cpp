// The anchor of the frame-cost benchmarks: a bare GTK 4 window around one WebKitGTK view, nothing else.
//   bare_window [--automation] [--page=static|draw|meter|frames]
// "static" shows a page of text; "draw" redraws two waveform-sized canvases and a meter every frame;
// "meter" redraws the meter alone (the least a frame can change); "frames" draws them once and then
// asks for every frame, changing nothing (what animation frames alone cost).
// With --automation a WebDriver session drives the view, as it drives the program's.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string_view>

namespace {

// A page without script, so nothing on it asks for another frame once it has been painted.
constexpr std::string_view k_static_page = R"(<!doctype html><html><head><meta charset="utf-8">
<style>html,body{margin:0;height:100%;background:#0b0f14;color:#e5e7eb;font:14px sans-serif}</style></head>
<body><div id="root"><main style="padding:24px"><h1>Bare window</h1><p>A static page.</p></main></div></body></html>)";

constexpr std::string_view k_draw_page = R"(<!doctype html><html><head><meta charset="utf-8">
<style>html,body{margin:0;height:100%;background:#0b0f14;color:#e5e7eb;font:14px sans-serif}
canvas{display:block;margin:12px}</style></head>
<body><div id="root"><main><p>Drawing every frame.</p>
<canvas id="overview" width="1400" height="64"></canvas><canvas id="zoom" width="1400" height="160"></canvas>
<canvas id="meter" width="24" height="220"></canvas></main></div>
<script>
const peaks = Array.from({length: 4096}, (_, i) => Math.abs(Math.sin(i / 37) * Math.cos(i / 11)));
function wave(c, offset) {
  const g = c.getContext('2d'), w = c.width, h = c.height;
  g.fillStyle = '#111827'; g.fillRect(0, 0, w, h); g.fillStyle = '#38bdf8';
  for (let x = 0; x < w; x++) { const p = peaks[(x + offset) % peaks.length] * h / 2; g.fillRect(x, h / 2 - p, 1, 2 * p); }
  g.fillStyle = '#f59e0b'; g.fillRect((offset * 3) % w, 0, 2, h);
}
function meter(c, level) {
  const g = c.getContext('2d'), segs = 24, sh = c.height / segs;
  for (let i = 0; i < segs; i++) { g.fillStyle = i / segs < level ? (i > 20 ? '#ef4444' : '#22c55e') : '#1f2937';
    g.fillRect(0, c.height - (i + 1) * sh, c.width, sh - 1); }
}
const waves = location.hash === '', still = location.hash.includes('frames');
let n = 0;
(function frame() { n++; if (waves || n === 1) { wave(overview, n); wave(zoom, n * 4); }
  if (!still || n === 1) meter(document.getElementById('meter'), 0.5 + 0.4 * Math.sin(n / 9));
  requestAnimationFrame(frame); })();
</script></body></html>)";

struct options {
    bool automation = false;
    // Must view a zero-terminated literal: on_activate passes data() on without the length.
    std::string_view page = k_static_page;
    const char* base = "about:blank";
};

// Carries the view from on_activate to the automation callbacks. The pointer is borrowed: the
// window holds the widget, and main keeps this struct alive until the loop has ended.
struct state {
    WebKitWebView* view = nullptr;
};

// Answers a session's request for a view with the one already in the window, so the driver works
// on the view being measured and no second one appears.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<state*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "bare_window");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

void on_activate(GtkApplication* app, gpointer data) {
    const auto& opts = *static_cast<const options*>(g_object_get_data(G_OBJECT(app), "options"));
    auto* st = static_cast<state*>(data);
    WebKitWebContext* context = webkit_web_context_get_default();
    // Automation is allowed and its handler connected before the view exists, so no session can
    // start unheard.
    if (opts.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), st);
    }
    // Both properties can be set at construction only, hence g_object_new instead of setters
    // afterwards.
    st->view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                     "is-controlled-by-automation", opts.automation ? TRUE : FALSE, nullptr));
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app));
    gtk_window_set_title(window, "bare_window");
    gtk_window_set_default_size(window, 1440, 900);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_child(window, GTK_WIDGET(st->view));
    webkit_web_view_load_html(st->view, opts.page.data(), opts.base);
    gtk_window_present(window);
}

}  // namespace

// Arguments are read from left to right, so the last --page wins; an unknown one ends the program
// with 2 before the GTK application is created.
int main(int argc, char** argv) {
    options opts;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--automation")
            opts.automation = true;
        else if (arg == "--page=draw")
            opts.page = k_draw_page;
        else if (arg == "--page=meter") {
            opts.page = k_draw_page;
            opts.base = "about:blank#meter";
        } else if (arg == "--page=frames") {
            opts.page = k_draw_page;
            opts.base = "about:blank#frames";
        } else if (arg == "--page=static")
            opts.page = k_static_page;
        else {
            g_printerr("bare_window: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    state st;
    GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    // Kept as a bare pointer, not a copy: opts and st live on main's stack, which outlasts the
    // run.
    g_object_set_data(G_OBJECT(app), "options", &opts);
    g_signal_connect(app, "activate", G_CALLBACK(on_activate), &st);
    // GTK sees none of the arguments: they are ours.
    int status = g_application_run(G_APPLICATION(app), 1, argv);
    g_object_unref(app);
    return status;
}
