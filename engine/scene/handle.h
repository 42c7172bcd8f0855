#pragma once
// Handles to scene objects and components: {index, generation} into one table of live objects.
// A slot's generation advances when its object is freed, so every handle to it reads empty.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/context.h"

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
};

class ObjectTable {
public:
    static ObjectId add(Object* object);
    static void remove(ObjectId id);
    static Object* resolve(ObjectId id) {
        const auto& s = state().slots;
        if (id.index >= s.size() || s[id.index].generation != id.generation) return nullptr;
        return s[id.index].object;
    }
    static size_t liveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    struct State {
        std::vector<Slot> slots =
            std::vector<Slot>(1);  // slot 0 stays empty: a zero id never resolves
        std::vector<uint32_t> freeList;
    };
    static State& state() { return Context::current().get<State>(); }
};

// Base of everything a handle can name. Not copyable: identity matters.
class Object {
public:
    Object() : id_(ObjectTable::add(this)) {}
    virtual ~Object() { ObjectTable::remove(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // True once destroy() was asked for; the object still exists until the end of the frame.
    bool isDestroying() const { return destroying_; }

protected:
    friend class Runtime;
    bool destroying_ = false;

private:
    ObjectId id_;
};

// Weak reference that reads empty once its target is freed (at the end of the frame of its
// destruction). Cheap to copy and safe to hold across frames, in routines and delayed calls.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(ObjectTable::resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return get() == other; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    static Ref fromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    ObjectId id_;
};

}  // namespace engine
