#pragma once

#include <memory>

namespace zv {

// Base of everything a Ref can point at: the token dies with the object, so refs read as gone.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    std::weak_ptr<const char> Token() const { return token_; }

protected:
    ~Lifetime() = default;

private:
    std::shared_ptr<char> token_;
};

// A handle that never dangles: Get() is nullptr once the target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : target_(target), token_(target != nullptr ? target->Token() : std::weak_ptr<const char>{}) {}
    Ref(T& target) : Ref(&target) {}

    T* Get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    void Reset() { *this = Ref(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<const char> token_;
};

} // namespace zv
