/*
 * Presents a limited run of bytes from a file descriptor as a GInputStream, through a GObject
 * subclass registered by hand. fd_stream_new creates the instance and gives it the descriptor and
 * the byte count, which fd_read then counts down. Both fd_close and fd_finalize close the
 * descriptor through a temporary unique_fd and leave -1 behind, so the same number is not closed
 * twice.
 */
#include "fd_stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell::platform::gtk {

namespace {

// The parent must stay the first member: the casts between GInputStream and fd_stream rely on a
// shared address.
struct fd_stream {
    GInputStream parent;
    int fd;
    std::uint64_t remaining;
};

struct fd_stream_class {
    GInputStreamClass parent_class;
};

GType fd_stream_get_type();

gssize fd_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
    auto* self = reinterpret_cast<fd_stream*>(stream);
    if (self->remaining == 0) return 0;
    // With 10 bytes remaining and 4096 asked for, this reads at most 10; once they are used up,
    // the next call returns 0, the end of the stream.
    if (count > self->remaining) count = static_cast<gsize>(self->remaining);
    for (;;) {
        // Checked before every attempt, so a cancel also ends a run of interrupted reads.
        if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
        const ssize_t n = ::read(self->fd, buffer, count);
        if (n >= 0) {
            // A file that ends early gives n = 0, which ends the stream with `remaining` still
            // above zero.
            self->remaining -= static_cast<std::uint64_t>(n);
            return n;
        }
        if (errno == EINTR) continue;
        const int err = errno;
        g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(err), std::strerror(err));
        return -1;
    }
}

gboolean fd_close(GInputStream* stream, GCancellable*, GError**) {
    auto* self = reinterpret_cast<fd_stream*>(stream);
    unique_fd closing(self->fd);
    self->fd = -1;
    return TRUE;
}

GObjectClass* parent_class = nullptr;

void fd_finalize(GObject* object) {
    auto* self = reinterpret_cast<fd_stream*>(object);
    unique_fd closing(self->fd);  // a stream never closed still lets its descriptor go
    self->fd = -1;
    parent_class->finalize(object);
}

void fd_class_init(gpointer klass, gpointer) {
    parent_class = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = fd_finalize;
    auto* input = G_INPUT_STREAM_CLASS(klass);
    input->read_fn = fd_read;
    input->close_fn = fd_close;
}

GType fd_stream_get_type() {
    // The type name can be registered only once per process; the static's initializer runs once,
    // even with several threads.
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(fd_stream_class);
        info.class_init = fd_class_init;
        info.instance_size = sizeof(fd_stream);
        return g_type_register_static(G_TYPE_INPUT_STREAM, "ShellFdStream", &info, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

GInputStream* fd_stream_new(unique_fd fd, std::uint64_t length) {
    auto* self = reinterpret_cast<fd_stream*>(g_object_new(fd_stream_get_type(), nullptr));
    self->fd = fd.release();
    self->remaining = length;
    return G_INPUT_STREAM(self);
}

}  // namespace shell::platform::gtk
