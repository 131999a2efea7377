// Hooks: an optional list of argument-less handlers. Subscribing and unsubscribing replace the
// whole list in one compare-and-swap, so a notification always sees a complete list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

class Hooks {
  public:
    using Handler = std::function<void()>;
    using Id = std::uint64_t;

    Id subscribe(Handler handler) {
        const Id id = next_id_.fetch_add(1);
        replace([&](List& list) { list.emplace_back(id, std::move(handler)); });
        return id;
    }
    void unsubscribe(Id id) {
        replace(
            [&](List& list) { std::erase_if(list, [&](const auto& entry) { return entry.first == id; }); });
    }
    // Calls every handler, in the order they subscribed; with none, nothing happens.
    void notify() const {
        if (auto list = load())
            for (const auto& entry : *list) entry.second();
    }
    bool empty() const {
        auto list = load();
        return !list || list->empty();
    }

  private:
    using List = std::vector<std::pair<Id, Handler>>;
    using Ptr = std::shared_ptr<const List>;

    template <class Edit> void replace(Edit edit) {
        auto old = load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            edit(*next);
            if (exchange_if(old, Ptr(std::move(next)))) return;
        }
    }

#if defined(__cpp_lib_atomic_shared_ptr)
    Ptr load() const {
        return list_.load();
    }
    bool exchange_if(Ptr& expected, Ptr next) {
        return list_.compare_exchange_weak(expected, std::move(next));
    }
    std::atomic<Ptr> list_;
#else
    // A library without atomic<shared_ptr> (the browser's) still has the atomic free functions.
    Ptr load() const {
        return std::atomic_load(&list_);
    }
    bool exchange_if(Ptr& expected, Ptr next) {
        return std::atomic_compare_exchange_weak(&list_, &expected, std::move(next));
    }
    Ptr list_;
#endif
    std::atomic<Id> next_id_{1};
};

} // namespace game
