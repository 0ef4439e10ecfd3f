/*
 * Registers a GInputStream subclass that wraps another stream and ends after a set number of
 * bytes. bounded_stream_new sets the wrapped stream and the count right after creation; reads then
 * go to the wrapped stream and lower the count, and a count of 0 is reported as the end.
 */
#include "bounded_stream.hpp"

namespace shell::detail {

namespace {

// The parent instance must come first: GObject and the casts here treat both as one address.
struct bounded_stream {
    GInputStream parent;
    GInputStream* base;
    std::uint64_t remaining;
};

struct bounded_stream_class {
    GInputStreamClass parent_class;
};

GType bounded_stream_get_type();

gssize bounded_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                    GError** error) {
    auto* self = reinterpret_cast<bounded_stream*>(stream);
    if (self->remaining == 0) return 0;
    if (count > self->remaining) count = static_cast<gsize>(self->remaining);
    gssize n = g_input_stream_read(self->base, buffer, count, cancellable, error);
    // Only bytes really read are counted, so a short read or an error keeps the count right: with
    // 10 left, a read of 8 leaves 2.
    if (n > 0) self->remaining -= static_cast<std::uint64_t>(n);
    return n;
}

gboolean bounded_close(GInputStream* stream, GCancellable* cancellable, GError** error) {
    return g_input_stream_close(reinterpret_cast<bounded_stream*>(stream)->base, cancellable, error);
}

GObjectClass* parent_class = nullptr;

// GInputStream closes a still open stream on dispose, which needs `base`; the reference is
// therefore dropped only here, afterwards.
void bounded_finalize(GObject* object) {
    g_clear_object(&reinterpret_cast<bounded_stream*>(object)->base);
    parent_class->finalize(object);
}

void bounded_class_init(gpointer klass, gpointer) {
    parent_class = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = bounded_finalize;
    auto* input = G_INPUT_STREAM_CLASS(klass);
    input->read_fn = bounded_read;
    input->close_fn = bounded_close;
}

GType bounded_stream_get_type() {
    // The static runs the registration once, since GLib takes a type name only once.
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(bounded_stream_class);
        info.class_init = bounded_class_init;
        info.instance_size = sizeof(bounded_stream);
        return g_type_register_static(G_TYPE_INPUT_STREAM, "ShellBoundedStream", &info, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

GInputStream* bounded_stream_new(GInputStream* base, std::uint64_t length) {
    auto* self = reinterpret_cast<bounded_stream*>(g_object_new(bounded_stream_get_type(), nullptr));
    self->base = G_INPUT_STREAM(g_object_ref(base));
    self->remaining = length;
    return G_INPUT_STREAM(self);
}

}  // namespace shell::detail
