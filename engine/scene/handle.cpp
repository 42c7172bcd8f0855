/*
 * Hands out table slots to live objects and takes them back, reusing freed indices under a new
 * generation.
 */
#include "engine/scene/handle.h"

namespace engine {

ObjectId ObjectTable::add(Object* object) {
    State& st = state();
    uint32_t index;
    if (!st.freeList.empty()) {
        index = st.freeList.back();
        st.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(st.slots.size());
        st.slots.emplace_back();
    }
    st.slots[index].object = object;
    return {index, st.slots[index].generation};
}

void ObjectTable::remove(ObjectId id) {
    State& st = state();
    auto& s = st.slots;
    // A second remove with the same id stops here, so a slot cannot enter the free list twice.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    // Wrapping past the largest value skips 0, which is reserved for empty ids.
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    st.freeList.push_back(id.index);
}

size_t ObjectTable::liveCount() {
    const State& st = state();
    // Slot 0 is never handed out, so it is not counted.
    return st.slots.size() - 1 - st.freeList.size();
}

}  // namespace engine
