#pragma once
// The C++20 coroutine support the routines are built on. The browser
// toolchain's library still has it only as std::experimental; its names are
// brought into std here so the routines read the same for both.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
