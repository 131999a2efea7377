#include "engine/handle.hpp"

#include <limits>

namespace engine {

HandleTable& HandleTable::table() {
    // Never destroyed: class-level state (a static service) may let go of its handles while the
    // program's statics are going, after this table would have.
    union Forever {
        HandleTable table;
        Forever() : table() {}
        ~Forever() {}
    };
    static Forever forever;
    return forever.table;
}

HandleId HandleTable::take(void* thing) {
    HandleTable& t = table();
    std::uint32_t index;
    if (!t.free_.empty()) {
        index = t.free_.back();
        t.free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots_.size());
        t.slots_.push_back({});
        data_ = t.slots_.data();
        size_ = static_cast<std::uint32_t>(t.slots_.size());
    }
    t.slots_[index].thing = thing;
    return {index, t.slots_[index].generation};
}

void HandleTable::give_back(HandleId id) {
    HandleTable& t = table();
    Slot& s = t.slots_[id.index];
    s.thing = nullptr;
    ++given_back_;
    // A slot whose generation has run out is never used again, so no id can come round twice.
    if (s.generation == std::numeric_limits<std::uint32_t>::max()) return;
    ++s.generation;
    t.free_.push_back(id.index);
}

std::size_t HandleTable::in_use() {
    std::size_t n = 0;
    for (const Slot& s : table().slots_) n += s.thing != nullptr;
    return n;
}

} // namespace engine
