// A reference to a scene object or component that may be destroyed. Every engine object carries a
// shared life flag; a Ref keeps that flag, so once the object is gone the Ref reads as none instead
// of dangling. This is what "a destroyed object counts as none" means everywhere in the game.
#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *life_ = false; }

    bool IsAlive() const { return *life_; }
    const std::shared_ptr<bool>& Life() const { return life_; }

private:
    std::shared_ptr<bool> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_ && *life_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    // A reference to an object that is gone is a caller's mistake: it throws rather than reading
    // freed memory. Test the Ref (or use Get()) where the object may be gone.
    T& operator*() const {
        T* object = Get();
        if (!object)
            throw std::logic_error("a reference to a destroyed or missing object was used");
        return *object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Identity comparison: two refs to the same object are equal, and a ref to a destroyed object
    // equals none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

template <class T>
bool IsLive(const T* object) {
    return object && object->IsAlive();
}

}  // namespace engine
