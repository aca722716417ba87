#pragma once
// Owners for GLib handles: a strong GObject reference, a signal connection
// that is cut when its owner goes, and g_free'd strings.

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

#include "gtk/callback_guard.hpp"

namespace corvel::shell::gtk {

// Holds one reference to a GObject (or a subclass such as GtkWidget).
template <class T>
class GObjectRef {
 public:
  GObjectRef() = default;

  // Takes over a reference the caller owns (a "transfer full" return).
  static GObjectRef adopt(T* object) { return GObjectRef(object); }
  // Adds a reference of its own; a floating reference is sunk.
  static GObjectRef retain(T* object) {
    if (object != nullptr) {
      g_object_ref_sink(object);
    }
    return GObjectRef(object);
  }

  GObjectRef(const GObjectRef& other) : object_(other.object_) {
    if (object_ != nullptr) {
      g_object_ref(object_);
    }
  }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectRef() {
    if (object_ != nullptr) {
      g_object_unref(object_);
    }
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// A handler connected to a signal of an object the owner keeps alive;
// disconnected when the connection is destroyed.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id) : instance_(instance), id_(id) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection other) noexcept {
    std::swap(instance_, other.instance_);
    std::swap(id_, other.id_);
    return *this;
  }
  ~SignalConnection() {
    if (instance_ != nullptr && id_ != 0 && g_signal_handler_is_connected(instance_, id_)) {
      g_signal_handler_disconnect(instance_, id_);
    }
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

// Connects a handler with `data`; it runs guarded (callback_guard.hpp), so
// nothing it throws reaches GLib. The handler is a static member function
// given as the template argument, or a captureless lambda.
template <auto Handler>
SignalConnection connect_signal(gpointer instance, const char* signal, gpointer data) {
  return SignalConnection(instance, g_signal_connect(instance, signal, G_CALLBACK(guarded<Handler>), data));
}

template <class Lambda>
  requires std::is_class_v<Lambda>
SignalConnection connect_signal(gpointer instance, const char* signal, Lambda handler, gpointer data) {
  return SignalConnection(instance, g_signal_connect(instance, signal, G_CALLBACK(guard(handler)), data));
}

struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

inline std::string to_string(const gchar* text) { return text != nullptr ? std::string{text} : std::string{}; }

}  // namespace corvel::shell::gtk
