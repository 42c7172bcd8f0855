/*
 * Lists the effector's settings under the names by which scene files and other field readers know
 * them.
 */
#include "engine/physics/point_effector_2d.h"

namespace engine {

void PointEffector2D::reflect(Fields& f) {
    f.field("forceMagnitude", forceMagnitude)
        .field("forceMode", forceMode)
        .field("distanceScale", distanceScale)
        .field("drag", drag)
        .field("colliderMask", colliderMask);
}

}  // namespace engine
