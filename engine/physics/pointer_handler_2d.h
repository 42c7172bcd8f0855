#pragma once
// Components that also derive from this hear the primary pointer on their object's colliders:
// onMouseDown() when it is pressed over one of them, onMouseUp() when that same press ends,
// wherever the pointer is then.
namespace engine {

class PointerHandler2D {
public:
    virtual ~PointerHandler2D() = default;
    virtual void onMouseDown() {}
    virtual void onMouseUp() {}
};

}  // namespace engine
