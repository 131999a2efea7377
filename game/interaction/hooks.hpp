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
        replace([&](List& list) { std::erase_if(list, [&](const auto& entry) { return entry.first == id; }); });
    }
    // Calls every handler, in the order they subscribed; with none, nothing happens.
    void notify() const {
        if (auto list = list_.load())
            for (const auto& entry : *list) entry.second();
    }
    bool empty() const {
        auto list = list_.load();
        return !list || list->empty();
    }

private:
    using List = std::vector<std::pair<Id, Handler>>;

    template <class Edit> void replace(Edit edit) {
        auto old = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            edit(*next);
            if (list_.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> next_id_{1};
};

} // namespace game
