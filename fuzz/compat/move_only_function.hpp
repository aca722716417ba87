#pragma once
// std::move_only_function for the fuzz build: LLVM's C++ library of clang 16
// does not have it yet, GCC 12's does. Included ahead of the sources of the
// fuzz build that use it (fuzz/CMakeLists.txt); a library that has it leaves this empty.
// Covers what the shell uses: plain (non-const, non-noexcept) signatures.

#include <functional>

#if !defined(__cpp_lib_move_only_function)

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace std {

template <class Signature>
class move_only_function;

template <class R, class... Args>
class move_only_function<R(Args...)> {
  struct Callable {
    virtual ~Callable() = default;
    virtual R call(Args&&... args) = 0;
  };
  template <class F>
  struct Holder final : Callable {
    explicit Holder(F function) : function(std::move(function)) {}
    R call(Args&&... args) override {
      if constexpr (is_void_v<R>) {
        std::invoke(function, std::forward<Args>(args)...);
      } else {
        return std::invoke(function, std::forward<Args>(args)...);
      }
    }
    F function;
  };

 public:
  move_only_function() noexcept = default;
  move_only_function(nullptr_t) noexcept {}
  template <class F, class D = decay_t<F>>
    requires(!is_same_v<D, move_only_function> && is_invocable_r_v<R, D&, Args...>)
  move_only_function(F&& function) {
    if constexpr (is_pointer_v<D> || is_member_pointer_v<D>) {
      if (function == nullptr) return;
    }
    callable_ = make_unique<Holder<D>>(D(std::forward<F>(function)));
  }
  move_only_function(move_only_function&&) noexcept = default;
  move_only_function& operator=(move_only_function&&) noexcept = default;
  move_only_function& operator=(nullptr_t) noexcept {
    callable_.reset();
    return *this;
  }

  explicit operator bool() const noexcept { return callable_ != nullptr; }
  R operator()(Args... args) { return callable_->call(std::forward<Args>(args)...); }
  friend bool operator==(const move_only_function& function, nullptr_t) noexcept { return !function; }

 private:
  unique_ptr<Callable> callable_;
};

}  // namespace std

#endif
