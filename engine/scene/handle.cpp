#include "engine/scene/handle.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty so a zero handle never resolves
    return s;
}

std::vector<uint32_t>& ObjectTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

ObjectId ObjectTable::add(Object* object) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectTable::remove(ObjectId id) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
}

size_t ObjectTable::liveCount() {
    return slots().size() - 1 - freeList().size();
}

}  // namespace engine
