// The coroutine library types the routines are built on, wherever the standard library keeps
// them: <coroutine> normally, <experimental/coroutine> in standard libraries older than C++20's
// final form (the WebAssembly toolchain's), which the same compiler accepts for C++20 coroutines.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
