// Handles: references to objects and components that read as empty once their target is gone,
// even after the world that made them has been destroyed.
//
// Every object and component takes a slot in one table for the whole program when it is made and
// gives it back when it is freed; the slot's generation then moves on, so a handle, which is a slot
// index and the generation it was made with, can never answer to a later occupant. The table is
// the program's rather than a world's, so that a handle needs no pointer to its world: a handle
// kept past its world (class-level state, a test) reads as empty instead of dangling. Objects are
// made and freed on the one game thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Component;

// Thrown when a step needs an object or component that is not there. It is caught at the
// single dispatch boundary (update, pointer event, by-name call, timer, routine), so the step
// stops where it is and the game goes on with the next event.
class Missing : public std::runtime_error {
  public:
    explicit Missing(const std::string& what) : std::runtime_error(what) {}
};

// The id an object or component holds for as long as it exists.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never handed out: a default id answers to nothing
};

class HandleTable {
  public:
    static HandleId take(void* thing);
    static void give_back(HandleId id);
    static void* find(HandleId id) {
        if (id.index >= size_) return nullptr;
        const Slot& s = data_[id.index];
        return s.generation == id.generation ? s.thing : nullptr;
    }
    // How many slots have been given back so far: while it stands still, every thing a handle
    // found is still there, so a pointer taken from one may be kept and used without a look-up.
    static std::uint64_t given_back() { return given_back_; }
    // Slots in use, for tests of the bookkeeping.
    static std::size_t in_use();

  private:
    struct Slot {
        void* thing = nullptr;
        std::uint32_t generation = 1;
    };
    static HandleTable& table();
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    // The slots as find() reads them, with no check that the table has been made: every handle's
    // get() comes through here.
    static inline const Slot* data_ = nullptr;
    static inline std::uint32_t size_ = 0;
    static inline std::uint64_t given_back_ = 0;
};

// A handle to an Object or to a component of type T.
template <class T> class Handle {
    using Base = std::conditional_t<std::is_same_v<T, Object>, Object, Component>;

  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(const T* thing) {
        if (thing) id_ = thing->handle_id();
    }

    T* get() const {
        void* p = HandleTable::find(id_);
        return p ? static_cast<T*>(static_cast<Base*>(p)) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    // Dereferencing an empty handle stops the current step (see Missing).
    T& operator*() const {
        if (T* t = get()) return *t;
        throw Missing(std::is_same_v<T, Object> ? "an object reference is empty"
                                                : "a component reference is empty");
    }
    T* operator->() const { return &**this; }
    HandleId id() const { return id_; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

  private:
    HandleId id_;
};

using Ref = Handle<Object>;

} // namespace engine
