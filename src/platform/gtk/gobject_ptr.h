#pragma once

#include <memory>
#include <utility>

#include <glib-object.h>

namespace qprism::gtk {

template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};

using GErrorPtr = std::unique_ptr<GError, Freer<g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, Freer<g_free>>;
using GBytesPtr = std::unique_ptr<GBytes, Freer<g_bytes_unref>>;
using GVariantPtr = std::unique_ptr<GVariant, Freer<g_variant_unref>>;
using GUriPtr = std::unique_ptr<GUri, Freer<g_uri_unref>>;

// The GError** of a call, owned by `owner` once the full expression ends:
// `GErrorPtr error; GCharPtr text(g_file_read_link(path, out(error)));`
class GErrorOut {
public:
    explicit GErrorOut(GErrorPtr& owner) : owner_(owner) {}
    ~GErrorOut() { owner_.reset(raw_); }
    GErrorOut(const GErrorOut&) = delete;
    GErrorOut& operator=(const GErrorOut&) = delete;
    operator GError**() { return &raw_; }

private:
    GErrorPtr& owner_;
    GError* raw_ = nullptr;
};

inline GErrorOut out(GErrorPtr& owner) { return GErrorOut(owner); }

// Owns one reference to a GObject. `adopt` takes over a reference the caller already holds;
// `retain` adds one of its own.
template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    static GObjectPtr adopt(T* p) { return GObjectPtr(p); }
    static GObjectPtr retain(T* p) { return GObjectPtr(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }
    GObjectPtr(const GObjectPtr& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
    GObjectPtr(GObjectPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~GObjectPtr() {
        if (p_) g_object_unref(p_);
    }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    explicit GObjectPtr(T* p) : p_(p) {}
    T* p_ = nullptr;
};

}  // namespace qprism::gtk
