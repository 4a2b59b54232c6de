#pragma once
// The coroutine names the engine uses. The browser build's libc++ 13 still keeps them under
// std::experimental; the rest of the code is written against the C++20 names either way.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
