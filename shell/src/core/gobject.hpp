/*
 * Ties GLib references and allocations to C++ lifetimes. A g_ptr owns one reference or is null:
 * copying adds a reference, moving passes it on, and destruction drops it. The deleters serve
 * smart pointers over memory that is not a GObject.
 */
#pragma once
// RAII for GLib objects. Only shell/ sees GLib.
#include <glib-object.h>

#include <utility>

namespace shell::detail {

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
    // Taking the argument by value covers copy, move and self-assignment; the old reference is
    // dropped when the parameter dies.
    g_ptr& operator=(g_ptr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    ~g_ptr() {
        if (m_ptr) g_object_unref(m_ptr);
    }
    T* get() const { return m_ptr; }
    // The caller now owns the reference and must drop it.
    T* release() { return std::exchange(m_ptr, nullptr); }
    explicit operator bool() const { return m_ptr != nullptr; }

  private:
    T* m_ptr = nullptr;
};

struct g_free_deleter {
    void operator()(void* p) const { g_free(p); }
};

struct g_bytes_deleter {
    void operator()(GBytes* b) const { g_bytes_unref(b); }
};

}  // namespace shell::detail
