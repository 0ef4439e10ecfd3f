#pragma once
// RAII for GLib objects. Only shell/ sees GLib.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace shell::platform::gtk {

template <class T>
class g_ptr {
  public:
    g_ptr() = default;
    // Takes over a reference the caller owns.
    explicit g_ptr(T* owned) : m_ptr(owned) {}
    static g_ptr ref(T* borrowed) {
        if (borrowed) g_object_ref(borrowed);
        return g_ptr(borrowed);
    }
    g_ptr(const g_ptr& o) : m_ptr(o.m_ptr) {
        if (m_ptr) g_object_ref(m_ptr);
    }
    g_ptr(g_ptr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    g_ptr& operator=(g_ptr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    ~g_ptr() {
        if (m_ptr) g_object_unref(m_ptr);
    }
    T* get() const { return m_ptr; }
    T* release() { return std::exchange(m_ptr, nullptr); }
    explicit operator bool() const { return m_ptr != nullptr; }

  private:
    T* m_ptr = nullptr;
};

// An owned value of a GLib type that is not a GObject (boxed types, GError, GBytes): `free` lets it go.
template <class T, auto free>
struct g_deleter {
    void operator()(T* p) const {
        if (p) free(p);
    }
};
template <class T, auto free>
using g_unique = std::unique_ptr<T, g_deleter<T, free>>;

struct g_free_deleter {
    void operator()(void* p) const { g_free(p); }
};

using g_bytes_ptr = g_unique<GBytes, g_bytes_unref>;
using g_error_ptr = g_unique<GError, g_error_free>;
using g_variant_ptr = g_unique<GVariant, g_variant_unref>;

// One signal handler, disconnected when this ends unless its instance has gone first. The instance is
// held weakly: a connection never keeps an object alive.
class signal_connection {
  public:
    signal_connection() = default;
    signal_connection(gpointer instance, gulong id) : m_instance(std::make_unique<GWeakRef>()), m_id(id) {
        g_weak_ref_init(m_instance.get(), instance);
    }
    signal_connection(signal_connection&&) noexcept = default;
    signal_connection& operator=(signal_connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            m_instance = std::move(o.m_instance);
            m_id = o.m_id;
        }
        return *this;
    }
    ~signal_connection() { disconnect(); }

    void disconnect() {
        if (!m_instance) return;
        if (auto* instance = g_weak_ref_get(m_instance.get())) {
            if (g_signal_handler_is_connected(instance, m_id)) g_signal_handler_disconnect(instance, m_id);
            g_object_unref(instance);
        }
        g_weak_ref_clear(m_instance.get());
        m_instance.reset();
    }

  private:
    std::unique_ptr<GWeakRef> m_instance;
    gulong m_id = 0;
};

// Connects `handler` (a plain function taking the signal's arguments and `data` last) to `signal`.
template <class Handler>
signal_connection connect_signal(gpointer instance, const char* signal, Handler handler, gpointer data) {
    return signal_connection(instance, g_signal_connect(instance, signal, G_CALLBACK(handler), data));
}

}  // namespace shell::platform::gtk
