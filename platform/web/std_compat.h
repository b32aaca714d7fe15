// What the web build's C++ standard library (Emscripten 3.1.6's libc++)
// lacks of C++20 and the portable code uses: std::atomic_ref. Included into
// every file of the web build by the compiler (-include); a library that
// has it defines __cpp_lib_atomic_ref and this adds nothing. Over the
// compiler's atomic built-ins, as the library's own would be.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>

#if !defined(__cpp_lib_atomic_ref)
namespace std {

template <class T>
struct atomic_ref {
    static_assert(is_trivially_copyable_v<T>);
    static constexpr size_t required_alignment = sizeof(T) > alignof(T) ? sizeof(T) : alignof(T);
    static constexpr bool is_always_lock_free = __atomic_always_lock_free(sizeof(T), nullptr);

    explicit atomic_ref(T& object) : object_(&object) {}

    T load(memory_order order = memory_order_seq_cst) const {
        T value;
        __atomic_load(object_, &value, int(order));
        return value;
    }
    void store(T value, memory_order order = memory_order_seq_cst) const { __atomic_store(object_, &value, int(order)); }
    T exchange(T value, memory_order order = memory_order_seq_cst) const {
        T old;
        __atomic_exchange(object_, &value, &old, int(order));
        return old;
    }
    bool compare_exchange_weak(T& expected, T desired, memory_order order = memory_order_seq_cst) const {
        return __atomic_compare_exchange(object_, &expected, &desired, true, int(order),
                                         int(order == memory_order_acq_rel ? memory_order_acquire
                                             : order == memory_order_release ? memory_order_relaxed
                                                                             : order));
    }

private:
    T* object_;
};

}  // namespace std
#endif
