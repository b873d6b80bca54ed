#pragma once

#include "platform/core/Vec3.h"

namespace zv {

// The figures of one kind of monster's body, from which its meshes are made and its parts placed.
// Positions are in the model's space (x right, y up, z forward, feet on y = 0) and the right-hand
// side's; the left mirrors it. Lengths are in metres, angles in degrees.
struct CreatureShape {
    enum class Garb { Rags, Harness };

    // The body part turns about its pivot at the low belly; the spine runs up its y axis.
    Vec3 bodyPivot;
    float lean = 0.0f;           // forward, at rest
    float torsoLength = 0.6f;    // pivot to the shoulder line
    float pelvisDrop = 0.15f;    // pivot down to the crotch
    float hipWidth = 0.16f;      // half widths across the torso
    float waistWidth = 0.14f;
    float chestWidth = 0.2f;
    float shoulderWidth = 0.22f;
    float bellyDepth = 0.12f;    // half depths, front to back
    float chestDepth = 0.14f;
    float hunch = 0.0f;          // how far the upper back bows out behind
    float neckRadius = 0.06f;
    bool ribs = false;           // bones showing through the chest
    Garb garb = Garb::Rags;

    Vec3 head;                   // the skull's centre
    float headRadius = 0.18f;
    float snout = 0.2f;          // how far the muzzle juts, in head radii
    float toothLength = 0.05f;
    int teethPerJaw = 8;
    float earLength = 0.0f;
    float hornLength = 0.0f;
    float jawOpen = 32.0f;       // how far the attack's roar drops the jaw

    Vec3 shoulder;
    float armRadius = 0.06f;
    float upperArm = 0.4f;
    float forearm = 0.36f;
    float handLength = 0.16f;
    int fingers = 4;
    float clawLength = 0.07f;
    float armForward = 20.0f;    // the arm's reach forward at rest
    float armOut = 0.0f;         // and away from the body
    float elbowBend = 20.0f;

    Vec3 hip;
    float legRadius = 0.075f;
    float kneeBend = 10.0f;      // the thigh forward and the shin back twice as far: feet stay flat
    float ankleHeight = 0.07f;
    float footLength = 0.24f;

    // Thigh and shin are alike in length and reach from the hip to the ankle at rest.
    float LegSegment() const;
    // The head's centre and a shoulder in the body part's own space.
    Vec3 HeadInBody() const;
    Vec3 ShoulderInBody() const;
    // The jaw's hinge in the head's space.
    Vec3 JawHinge() const;
};

} // namespace zv
