#pragma once

#include "content/art/CreatureShape.h"

#include <memory>

namespace zv {

class Mesh;

// The meshes of one kind of monster, built once from its shape and shared by every copy. Each is
// in the space of the part that carries it: the body (pivot at the low belly, spine up y), the head
// (its centre), the jaw (its hinge), an upper arm or thigh (the shoulder or hip, hanging down −y), a
// forearm or shin (the elbow or knee). Left and right limbs share their meshes.
class CreatureMeshes {
public:
    std::shared_ptr<const Mesh> torso;     // pelvis, waist, chest, neck: skin
    std::shared_ptr<const Mesh> garb;      // rags or straps, in their own colour
    std::shared_ptr<const Mesh> skull;     // cranium, brow, muzzle, ears
    std::shared_ptr<const Mesh> maw;       // the dark inside the open mouth
    std::shared_ptr<const Mesh> teeth;     // upper teeth, horns
    std::shared_ptr<const Mesh> jaw;
    std::shared_ptr<const Mesh> jawTeeth;
    std::shared_ptr<const Mesh> eye;       // a unit ball, scaled by its object
    std::shared_ptr<const Mesh> upperArm;
    std::shared_ptr<const Mesh> forearm;   // with the hand and fingers
    std::shared_ptr<const Mesh> claws;
    std::shared_ptr<const Mesh> thigh;
    std::shared_ptr<const Mesh> shin;      // with the foot

    static CreatureMeshes Build(const CreatureShape& shape);
};

} // namespace zv
