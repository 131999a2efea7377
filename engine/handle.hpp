// Ref: a handle to a stage object that reads as empty once the object is destroyed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

class Object;
class World;

// Thrown when a step needs an object or component that is not there. It is caught at the
// single dispatch boundary (update, pointer event, by-name call, timer, routine), so the step
// stops where it is and the game goes on with the next event.
class Missing : public std::runtime_error {
  public:
    explicit Missing(const std::string& what) : std::runtime_error(what) {}
};

class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const Object* object);

    Object* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // Dereferencing an empty handle stops the current step (see Missing).
    Object& operator*() const;
    Object* operator->() const { return &**this; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    World* world_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
