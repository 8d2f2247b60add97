#pragma once

namespace braxGame {

// Owns one COM reference: released when replaced or destroyed.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : pointer(other.pointer) { other.pointer = nullptr; }

    T* Get() const { return pointer; }
    T* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    // For creation calls: releases what is held and hands out the slot.
    T** Out()
    {
        Reset();
        return &pointer;
    }
    void Reset()
    {
        if (pointer) {
            pointer->Release();
            pointer = nullptr;
        }
    }

private:
    T* pointer = nullptr;
};

} // namespace braxGame
