/*
 * Models a creature's body parts as separate meshes, with their measurements taken from one
 * CreatureShape. The helpers string rings along a path with Loft, or use its ovoids, and append
 * the result to the mesh they are given, so a part is a set of overlapping closed-looking shapes
 * and not one welded skin. Build runs the part makers and wraps their results as shared, constant
 * meshes. Up is +y and forward is +z; limbs hang down -y from their own joint. Ring widths and
 * depths are measured from the centre, so they are half the full size.
 */
#include "content/art/CreatureMeshes.h"

#include "content/art/Loft.h"
#include "platform/core/Quat.h"
#include "platform/render/Mesh.h"

#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Corners round each ring. The small count serves parts that are repeated many times, such as
// teeth, toes, ribs and fingers, so raising it multiplies across all of those.
constexpr int kLimbSides = 10;
constexpr int kTorsoSides = 14;
constexpr int kSmallSides = 5;

Quat Pitch(float degrees) { return Quat::AngleAxis(degrees, Vec3::Right()); }

std::shared_ptr<const Mesh> Shared(Mesh&& mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

// A tapering horn, tooth or claw from `base` along `direction`, bending by `curl` (a direction
// added towards the point).
void AddSpike(Mesh& mesh, const Vec3& base, const Vec3& direction, float length, float radius, const Vec3& curl = Vec3::Zero())
{
    Loft spike(kSmallSides);
    // The direction may have any length but zero, as it is normalised here. The curl is not: it is
    // a plain distance, so callers scale it by the spike's length themselves.
    const Vec3 d = direction.Normalized();
    // The first ring is sunk half a radius behind the base, which buries the root in the flesh.
    // The curl grows from nothing to 0.3 to its full amount, so the spike bends more towards its
    // tip.
    spike.Ring(base - d * (radius * 0.5f), radius)
        .Ring(base + d * (length * 0.45f) + curl * 0.3f, radius * 0.7f)
        .Ring(base + d * (length * 0.85f) + curl, radius * 0.25f);
    spike.AddTo(mesh);
}

// The hips up to the shoulders, with the spine bowed back by the hunch.
void AddTrunk(Mesh& mesh, const CreatureShape& s)
{
    const float l = s.torsoLength;
    struct Band {
        float y, width, depth, back;
    };
    // Listed from the bottom up, since the loft joins rings in the order they come. Heights below
    // the hips are shares of the pelvis drop and those above are shares of the torso's length, so
    // the two can be changed apart. The last column is the share of the hunch: none at the hips,
    // all of it at 0.78 of the length, then less again towards the neck.
    const Band bands[] = {
        {-s.pelvisDrop, s.hipWidth * 0.45f, s.bellyDepth * 0.5f, 0.0f},
        {-s.pelvisDrop * 0.65f, s.hipWidth * 0.92f, s.bellyDepth * 0.8f, 0.0f},
        {-s.pelvisDrop * 0.1f, s.hipWidth, s.bellyDepth * 0.95f, 0.0f},
        {l * 0.18f, s.waistWidth, s.bellyDepth, 0.0f},
        {l * 0.38f, s.waistWidth * 1.04f, s.bellyDepth * 0.97f, 0.3f},
        {l * 0.58f, s.chestWidth * 0.95f, s.chestDepth, 0.6f},
        {l * 0.78f, s.chestWidth, s.chestDepth, 1.0f},
        {l * 0.93f, s.shoulderWidth * 0.95f, s.chestDepth * 0.85f, 0.8f},
        {l * 1.02f, s.shoulderWidth * 0.62f, s.chestDepth * 0.55f, 0.4f},
    };
    Loft trunk(kTorsoSides);
    for (const Band& b : bands) {
        trunk.Ring({0.0f, b.y, -s.hunch * b.back}, b.width, b.depth);
    }
    trunk.AddTo(mesh);

    // Runs from inside the chest up into the skull.
    const Vec3 head = s.HeadInBody();
    // The neck is aimed at the head's own position, so moving the head bends the neck along with
    // it.
    const Vec3 base{0.0f, l * 0.85f, -s.hunch * 0.5f};
    Loft neck(kLimbSides);
    neck.Ring(base, s.neckRadius * 1.5f)
        .Ring(Vec3::Lerp(base, head, 0.35f), s.neckRadius * 1.1f)
        .Ring(Vec3::Lerp(base, head, 0.7f), s.neckRadius)
        .Ring(Vec3::Lerp(base, head, 0.95f), s.neckRadius * 0.9f);
    neck.AddTo(mesh);
}

// Ribs across the front of a starved chest and knuckles of spine down the back.
void AddBones(Mesh& mesh, const CreatureShape& s)
{
    const float l = s.torsoLength;
    for (int i = 0; i < 4; ++i) {
        // Ribs sit at 0.52, 0.61, 0.70 and 0.79 of the torso's length, and shift back with height
        // to follow the trunk's bands. Changing those bands means checking these shares too, or
        // the ribs sink in or float.
        const float y = l * (0.52f + 0.09f * static_cast<float>(i));
        const float w = s.chestWidth * (0.99f - 0.02f * static_cast<float>(i));
        const float d = s.chestDepth * 0.99f;
        const float back = s.hunch * (0.6f + 0.1f * static_cast<float>(i));
        Loft rib(kSmallSides, Vec3::Up());
        for (int k = 0; k <= 6; ++k) {
            // Sweeps from 36 to 144 degrees, where the sine stays positive, so the rib covers the
            // front and stops short of the sides.
            const float a = kPi * (0.2f + 0.6f * static_cast<float>(k) / 6.0f);
            // The rib's centre line lies just inside the chest at 0.99 of its size, which leaves
            // only part of its thickness showing as a ridge. That thickness is a fixed distance
            // and does not grow with the creature.
            rib.Ring({std::cos(a) * w, y - 0.02f * std::sin(a), std::sin(a) * d - back}, 0.014f, 0.01f);
        }
        rib.AddTo(mesh);
    }
    for (int i = 0; i < 5; ++i) {
        const float t = 0.35f + 0.13f * static_cast<float>(i);
        // The spine's lean builds up to 0.6 of the length and then holds: the lowest knuckle, at
        // 0.35, takes 0.35 / 0.6 = 0.58 of the hunch, and the three from 0.61 up take all of it.
        const float back = s.hunch * (t < 0.6f ? t / 0.6f : 1.0f);
        const Vec3 at{0.0f, l * t, -s.chestDepth * 0.95f - back};
        Loft::Ovoid(at + Vec3{0.0f, -0.025f, 0.0f}, at + Vec3{0.0f, 0.025f, 0.0f}, 0.022f, 0.02f, kSmallSides, 4).AddTo(mesh);
    }
}

// Slabs of muscle: a flat chest, and the shoulders' bulk rising to the neck.
void AddBulk(Mesh& mesh, const CreatureShape& s)
{
    const float l = s.torsoLength;
    for (const float side : {-1.0f, 1.0f}) {
        // Multiplying x by the side mirrors the slab. Its inner end is 0.05 higher than its outer
        // end, which also lies further back, so it wraps round the chest.
        const Vec3 pec{side * s.chestWidth * 0.4f, l * 0.74f, s.chestDepth * 0.78f};
        Loft::Ovoid(pec + Vec3{-side * 0.16f, 0.03f, 0.0f}, pec + Vec3{side * 0.16f, -0.02f, -0.03f}, 0.11f, 0.035f,
                    kLimbSides, 5, 0.45f, Vec3::Up())
            .AddTo(mesh);
        // The end nearer the neck is 0.1 higher than the one at the shoulder, which gives the
        // slope.
        const Vec3 trap{side * s.shoulderWidth * 0.45f, l * 0.98f, -s.chestDepth * 0.2f};
        Loft::Ovoid(trap + Vec3{-side * 0.2f, 0.06f, 0.0f}, trap + Vec3{side * 0.18f, -0.04f, 0.0f}, 0.1f, 0.12f,
                    kLimbSides, 5, 0.4f, Vec3::Up())
            .AddTo(mesh);
    }
}

// Bones and muscle exclude each other, and both are laid over the same trunk in one mesh.
Mesh Torso(const CreatureShape& s)
{
    Mesh mesh;
    AddTrunk(mesh, s);
    if (s.ribs) {
        AddBones(mesh, s);
    } else {
        AddBulk(mesh, s);
    }
    return mesh;
}

// A strip of cloth hanging from `top` to `bottom`, frayed at its hem.
void AddFlap(Mesh& mesh, const Vec3& top, const Vec3& bottom, float width)
{
    Loft flap(kSmallSides);
    flap.Ring(top, width, 0.012f)
        .Ring(Vec3::Lerp(top, bottom, 0.5f), width * 1.1f, 0.012f)
        .Ring(bottom, width * 0.9f, 0.01f, 0.35f);
    flap.AddTo(mesh);
}

// A band round the body at `y`, slightly proud of its surface.
void AddBand(Mesh& mesh, float y, float height, float width, float depth, float back, float fray)
{
    Loft band(kTorsoSides);
    // The lower edge is 4 per cent wider than the upper, and it alone is frayed.
    band.Ring({0.0f, y + height * 0.5f, -back}, width, depth)
        .Ring({0.0f, y - height * 0.5f, -back}, width * 1.04f, depth * 1.04f, fray);
    band.AddTo(mesh);
}

// A strap over one shoulder and across the chest and back to the other hip.
void AddSash(Mesh& mesh, const CreatureShape& s, float side, float thickness)
{
    Loft sash(kSmallSides);
    const float l = s.torsoLength;
    // Eleven rings cover a full turn, so the last lands on the first and the strap closes.
    for (int k = 0; k <= 10; ++k) {
        const float t = static_cast<float>(k) / 10.0f;
        const float a = 2.0f * kPi * t;
        const float y = l * (0.98f - 0.85f * (0.5f - 0.5f * std::cos(a)));
        // The strap follows the chest's size above half the torso's height and the waist's below,
        // a little larger than either so that it lies on top. At k = 3 the height is about 0.42 of
        // the length, so the waist's size applies.
        const float w = (y > l * 0.5f ? s.chestWidth : s.waistWidth) * 1.06f;
        const float d = (y > l * 0.5f ? s.chestDepth : s.bellyDepth) * 1.08f;
        const float back = y > l * 0.5f ? s.hunch * 0.8f : 0.0f;
        sash.Ring({side * std::sin(a) * w, y, std::cos(a) * d - back}, thickness, thickness * 0.5f);
    }
    sash.AddTo(mesh);
}

// Any garb other than Rags takes the second outfit, including values added later.
Mesh Garb(const CreatureShape& s)
{
    Mesh mesh;
    const float drop = s.pelvisDrop;
    if (s.garb == CreatureShape::Garb::Rags) {
        // Reaches from 0.3 of the pelvis drop above the hips to one whole drop below: with a drop
        // of 0.2 that is from 0.06 down to -0.2, the level of the trunk's lowest ring.
        AddBand(mesh, -drop * 0.35f, drop * 1.3f, s.hipWidth * 1.06f, s.bellyDepth * 1.06f, 0.0f, 0.3f);
        AddFlap(mesh, {0.0f, 0.0f, s.bellyDepth * 1.02f}, {0.0f, -drop * 2.6f, s.bellyDepth * 0.9f}, 0.07f);
        AddFlap(mesh, {0.0f, 0.0f, -s.bellyDepth * 1.02f}, {0.0f, -drop * 2.4f, -s.bellyDepth * 1.0f}, 0.08f);
        AddSash(mesh, s, 1.0f, 0.03f);
    } else {
        AddBand(mesh, s.torsoLength * 0.05f, 0.12f, s.waistWidth * 1.07f, s.bellyDepth * 1.08f, 0.0f, 0.0f);
        AddFlap(mesh, {0.0f, -0.02f, s.bellyDepth * 1.04f}, {0.0f, -drop * 2.2f, s.bellyDepth * 0.95f}, 0.14f);
        AddSash(mesh, s, 1.0f, 0.04f);
        AddSash(mesh, s, -1.0f, 0.04f);
    }
    return mesh;
}

// Offsets are multiples of the head's radius, so the face keeps its proportions at any size. Ear
// length is the exception and is an absolute distance.
Mesh Skull(const CreatureShape& s)
{
    const float r = s.headRadius;
    Mesh mesh;
    Loft::Ovoid({0.0f, 0.12f * r, -1.0f * r}, {0.0f, 0.05f * r, 0.85f * r}, 0.84f * r, 0.88f * r, 12, 8, 0.42f).AddTo(mesh);
    // The muzzle, where the upper teeth sit.
    const float jut = 1.0f + s.snout;
    // The snout pushes the front end out: it lies at 1.25 radii for a snout of 0 and at 1.65 for a
    // snout of 1.
    Loft::Ovoid({0.0f, -0.18f * r, 0.0f}, {0.0f, -0.36f * r, (0.85f + 0.4f * jut) * r}, 0.5f * r, 0.3f * r, 12, 6, 0.35f)
        .AddTo(mesh);
    // The brow ridge overhangs the eyes.
    Loft brow(kSmallSides, Vec3::Up());
    for (int k = 0; k <= 6; ++k) {
        const float x = (-0.62f + 1.24f * static_cast<float>(k) / 6.0f) * r;
        // Runs from 0 at both ends of the ridge to 1 in the middle, which therefore sits lower and
        // further forward: 0.20 up and 0.76 ahead, against 0.26 and 0.62 at the ends, in head
        // radii.
        const float dip = 1.0f - std::fabs(x) / (0.62f * r);
        brow.Ring({x, (0.26f - 0.06f * dip) * r, (0.62f + 0.14f * dip) * r}, 0.12f * r, 0.1f * r);
    }
    brow.AddTo(mesh);
    Loft::Ovoid({0.0f, 0.12f * r, 0.82f * r}, {0.0f, -0.14f * r, (1.0f + 0.2f * jut) * r}, 0.14f * r, 0.12f * r,
                kSmallSides, 4)
        .AddTo(mesh);
    // A length of zero means no ears; otherwise they lean outwards, up and back.
    if (s.earLength > 0.0f) {
        for (const float side : {-1.0f, 1.0f}) {
            Loft ear(kSmallSides, Vec3::Forward());
            const Vec3 root{side * 0.72f * r, 0.1f * r, -0.15f * r};
            const Vec3 out = Vec3{side * 0.7f, 0.5f, -0.5f}.Normalized();
            ear.Ring(root, 0.16f * r, 0.04f * r)
                .Ring(root + out * (s.earLength * 0.5f), 0.12f * r, 0.03f * r)
                .Ring(root + out * s.earLength, 0.03f * r, 0.02f * r);
            ear.AddTo(mesh);
        }
    }
    return mesh;
}

// Narrower than the muzzle and shorter, ending at 0.9 radii where the muzzle reaches 1.25 for a
// snout of 0, so it stays recessed behind the teeth's rim.
Mesh Maw(const CreatureShape& s)
{
    const float r = s.headRadius;
    return Loft::Ovoid({0.0f, -0.42f * r, -0.15f * r}, {0.0f, -0.5f * r, (0.9f + 0.3f * s.snout) * r}, 0.4f * r,
                       0.2f * r, 10, 5)
        .Build();
}

// Teeth along a U from the muzzle's back to its front, the second from the front on each side a fang.
void AddTeethRow(Mesh& mesh, const CreatureShape& s, float y, float depthScale, float reachScale, const Vec3& pointing)
{
    const float r = s.headRadius;
    const int count = s.teethPerJaw;
    for (int i = 0; i < count; ++i) {
        // Each tooth takes the middle of its slot. With six teeth the angle runs from about -64 to
        // 64 degrees, the outer ones furthest back and the middle ones furthest forward. With
        // none, the loop never reaches the division.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float a = kPi * (t - 0.5f) * 0.85f;
        const Vec3 at{std::sin(a) * 0.38f * r, y, (0.15f + std::cos(a) * (0.55f + 0.4f * s.snout) * reachScale) * r};
        // The second tooth from each end of the row: indexes 1 and 4 of six. A single tooth is no
        // fang, while of two both are.
        const bool fang = i == 1 || i == count - 2;
        // The depth scale changes the tooth's length, not its place. In the lower row, at 0.8, a
        // fang is 1.8 * 0.8 = 1.44 times the basic length.
        const float length = s.toothLength * (fang ? 1.8f : 1.0f) * depthScale;
        AddSpike(mesh, at, pointing, length, fang ? 0.05f * r : 0.035f * r);
    }
}

// Horns go into the same mesh as the upper teeth, so the two are drawn and placed together.
Mesh Teeth(const CreatureShape& s)
{
    const float r = s.headRadius;
    Mesh mesh;
    AddTeethRow(mesh, s, -0.5f * r, 1.0f, 1.0f, {0.0f, -1.0f, 0.08f});
    if (s.hornLength > 0.0f) {
        for (const float side : {-1.0f, 1.0f}) {
            // The curl is a share of the horn's length, because AddSpike takes it as an absolute
            // distance.
            AddSpike(mesh, {side * 0.5f * r, 0.5f * r, 0.25f * r}, {side * 0.8f, 0.6f, 0.3f}, s.hornLength, 0.16f * r,
                     {0.0f, s.hornLength * 0.4f, s.hornLength * 0.2f});
        }
    }
    return mesh;
}

// In the hinge's space: the jaw runs forward along +z and hangs a little below the hinge.
Mesh Jaw(const CreatureShape& s)
{
    const float r = s.headRadius;
    const float reach = (0.95f + 0.4f * s.snout) * r;
    Loft jaw(12);
    // The first two rings stay near the hinge whatever the snout; only the front three stretch
    // with the reach, so a longer snout leaves the joint alone.
    jaw.Ring({0.0f, -0.08f * r, -0.12f * r}, 0.5f * r, 0.16f * r)
        .Ring({0.0f, -0.14f * r, 0.2f * r}, 0.5f * r, 0.2f * r)
        .Ring({0.0f, -0.18f * r, reach * 0.6f}, 0.42f * r, 0.2f * r)
        .Ring({0.0f, -0.2f * r, reach * 0.95f}, 0.3f * r, 0.18f * r)
        .Ring({0.0f, -0.18f * r, reach * 1.08f}, 0.16f * r, 0.12f * r);
    return jaw.Build();
}

Mesh JawTeeth(const CreatureShape& s)
{
    const float r = s.headRadius;
    Mesh mesh;
    const Vec3 hinge = s.JawHinge();
    // The height is already measured from the hinge, unlike the depth, which is why the shift
    // below touches only z.
    AddTeethRow(mesh, s, -0.04f * r, 0.8f, 0.95f, {0.0f, 1.0f, 0.05f});
    // The row was laid out in the head's space: shift it into the hinge's.
    for (Vec3& p : mesh.positions) {
        p = p - Vec3{0.0f, 0.0f, hinge.z};
    }
    // The points were moved directly, so the bounds would otherwise still describe the row's old
    // place.
    mesh.RecalculateBounds();
    return mesh;
}

// Starts above its origin and runs 0.3 of the radius past its own length. The forearm likewise
// begins above its origin, so the two overlap at the elbow and a bend opens no gap.
Mesh UpperArm(const CreatureShape& s)
{
    const float r = s.armRadius;
    const float u = s.upperArm;
    Loft arm(kLimbSides);
    arm.Ring({0.0f, 0.7f * r, 0.0f}, 0.7f * r)
        .Ring({0.0f, 0.1f * r, 0.0f}, 1.3f * r, 1.2f * r)
        .Ring({0.0f, -0.3f * u, 0.0f}, 1.1f * r, 1.0f * r)
        .Ring({0.0f, -0.65f * u, 0.0f}, 0.85f * r, 0.8f * r)
        .Ring({0.0f, -0.95f * u, -0.05f * r}, 0.72f * r, 0.72f * r)
        .Ring({0.0f, -u - 0.3f * r, -0.1f * r}, 0.55f * r);
    return arm.Build();
}

// The hand hangs below the wrist, palm facing in, fingers curled forward into claws.
void AddHand(Mesh& flesh, Mesh& claws, const CreatureShape& s, const Vec3& wrist)
{
    const float r = s.armRadius;
    const float h = s.handLength;
    const float palm = h * 0.45f;
    Loft::Ovoid(wrist + Vec3{0.0f, 0.2f * r, 0.0f}, wrist + Vec3{0.0f, -palm, 0.1f * r}, 0.8f * r, 0.45f * r, 8, 5,
                0.6f, Vec3::Forward())
        .AddTo(flesh);
    const float finger = h - palm;
    for (int i = 0; i < s.fingers; ++i) {
        // Spreads the fingers evenly from -0.5 to 0.5 along z: four of them get -0.5, -0.17, 0.17
        // and 0.5. A lone finger stays in the middle, which also avoids dividing by zero.
        const float spread = s.fingers > 1 ? static_cast<float>(i) / static_cast<float>(s.fingers - 1) - 0.5f : 0.0f;
        const Vec3 knuckle = wrist + Vec3{0.0f, -palm * 0.85f, spread * 1.3f * r};
        // The further forward a finger sits, the more it reaches forward: from 0.05 to 0.45 of its
        // length, which fans the tips out.
        const Vec3 tip = knuckle + Vec3{0.0f, -finger, (0.25f + spread * 0.4f) * finger};
        Loft digit(kSmallSides);
        digit.Ring(knuckle, 0.2f * r)
            .Ring(Vec3::Lerp(knuckle, tip, 0.5f) + Vec3{0.0f, 0.0f, -0.05f * finger}, 0.17f * r)
            .Ring(tip, 0.13f * r);
        digit.AddTo(flesh);
        // Claws go to a mesh of their own but are laid out in the same space as the flesh, so both
        // need the same placement to stay joined.
        AddSpike(claws, tip, Vec3{0.0f, -0.6f, 0.8f}, s.clawLength, 0.12f * r, {0.0f, -s.clawLength * 0.3f, 0.0f});
    }
    const Vec3 thumb = wrist + Vec3{0.0f, -palm * 0.3f, 0.7f * r};
    const Vec3 thumbTip = thumb + Vec3{0.0f, -finger * 0.6f, finger * 0.45f};
    Loft digit(kSmallSides);
    digit.Ring(thumb, 0.22f * r).Ring(thumbTip, 0.14f * r);
    digit.AddTo(flesh);
    AddSpike(claws, thumbTip, Vec3{0.0f, -0.5f, 0.8f}, s.clawLength * 0.8f, 0.12f * r);
}

// Returns the arm and hand as one mesh and appends the claws to the caller's. Nothing is offset in
// x, so the same pair of meshes can serve either side.
Mesh Forearm(const CreatureShape& s, Mesh& claws)
{
    const float r = s.armRadius;
    const float f = s.forearm;
    Mesh mesh;
    Loft arm(kLimbSides);
    arm.Ring({0.0f, 0.45f * r, -0.1f * r}, 0.55f * r)
        .Ring({0.0f, 0.0f, -0.1f * r}, 0.78f * r)
        .Ring({0.0f, -0.25f * f, 0.05f * r}, 0.9f * r, 0.8f * r)
        .Ring({0.0f, -0.75f * f, 0.0f}, 0.6f * r, 0.5f * r)
        .Ring({0.0f, -f, 0.0f}, 0.5f * r, 0.4f * r);
    arm.AddTo(mesh);
    AddHand(mesh, claws, s, {0.0f, -f, 0.0f});
    return mesh;
}

Mesh Thigh(const CreatureShape& s)
{
    const float r = s.legRadius;
    const float t = s.LegSegment();
    Loft thigh(kLimbSides);
    // Ends 0.4 of the radius below the knee, and the shin starts as far above it, so the joint
    // stays covered as it bends.
    thigh.Ring({0.0f, 0.6f * r, 0.0f}, 0.7f * r)
        .Ring({0.0f, 0.0f, 0.0f}, 1.2f * r, 1.15f * r)
        .Ring({0.0f, -0.3f * t, 0.05f * r}, 1.12f * r, 1.05f * r)
        .Ring({0.0f, -0.75f * t, 0.0f}, 0.85f * r, 0.82f * r)
        .Ring({0.0f, -t, 0.05f * r}, 0.72f * r)
        .Ring({0.0f, -t - 0.4f * r, 0.05f * r}, 0.55f * r);
    return thigh.Build();
}

// Heel to toes along +z, its sole on y = −ankle height, in the ankle's space.
void AddFoot(Mesh& mesh, const CreatureShape& s)
{
    const float r = s.legRadius;
    const float a = s.ankleHeight;
    const float l = s.footLength;
    Loft foot(kLimbSides);
    // From the second ring on, the centre's drop plus the half height comes to exactly one ankle
    // height, such as 0.6 + 0.4, which keeps the sole level. Changing one of the pair means
    // changing the other. The heel's first ring stops at 0.8 and so curves up.
    foot.Ring({0.0f, -0.45f * a, -0.3f * l}, 0.35f * r, 0.35f * a)
        .Ring({0.0f, -0.45f * a, -0.18f * l}, 0.55f * r, 0.55f * a)
        .Ring({0.0f, -0.4f * a, 0.1f * l}, 0.62f * r, 0.6f * a)
        .Ring({0.0f, -0.6f * a, 0.45f * l}, 0.75f * r, 0.4f * a)
        .Ring({0.0f, -0.7f * a, 0.62f * l}, 0.7f * r, 0.3f * a);
    foot.AddTo(mesh);
    for (const float x : {-0.45f, 0.0f, 0.45f}) {
        const Vec3 base{x * r, -0.7f * a, 0.6f * l};
        Loft::Ovoid(base, base + Vec3{x * 0.2f * r, -0.1f * a, 0.3f * l}, 0.2f * r, 0.22f * a, kSmallSides, 4).AddTo(mesh);
    }
}

Mesh Shin(const CreatureShape& s)
{
    const float r = s.legRadius;
    const float t = s.LegSegment();
    Mesh mesh;
    Loft shin(kLimbSides);
    // The last ring goes half an ankle height below the ankle, so the leg ends inside the foot.
    shin.Ring({0.0f, 0.4f * r, 0.0f}, 0.62f * r)
        .Ring({0.0f, 0.0f, 0.0f}, 0.74f * r)
        .Ring({0.0f, -0.28f * t, -0.2f * r}, 0.82f * r, 0.88f * r)
        .Ring({0.0f, -0.7f * t, -0.05f * r}, 0.56f * r, 0.55f * r)
        .Ring({0.0f, -t, 0.0f}, 0.46f * r)
        .Ring({0.0f, -t - 0.5f * s.ankleHeight, 0.0f}, 0.4f * r);
    shin.AddTo(mesh);
    // Built flat, then turned against the knee's bend so that it stands flat when the leg is at rest.
    Mesh foot;
    AddFoot(foot, s);
    // The foot has the ankle as its origin, so it is turned about the ankle first and then moved
    // to the shin's end. A knee bend of 20 turns it by -20 degrees.
    mesh.Append(foot, {0.0f, -t, 0.0f}, Pitch(-s.kneeBend));
    return mesh;
}

} // namespace

CreatureMeshes CreatureMeshes::Build(const CreatureShape& shape)
{
    CreatureMeshes meshes;
    meshes.torso = Shared(Torso(shape));
    meshes.garb = Shared(Garb(shape));
    meshes.skull = Shared(Skull(shape));
    meshes.maw = Shared(Maw(shape));
    meshes.teeth = Shared(Teeth(shape));
    meshes.jaw = Shared(Jaw(shape));
    meshes.jawTeeth = Shared(JawTeeth(shape));
    // Takes nothing from the shape: it is one unit across, so its size has to come from the scale
    // it is placed with.
    meshes.eye = Shared(Loft::Ovoid({0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 0.5f}, 0.5f, 0.5f, 7, 4).Build());
    meshes.upperArm = Shared(UpperArm(shape));
    // Forearm fills this while it builds the hand, so it must run before the claws are moved into
    // their shared mesh.
    Mesh claws;
    meshes.forearm = Shared(Forearm(shape, claws));
    meshes.claws = Shared(std::move(claws));
    meshes.thigh = Shared(Thigh(shape));
    meshes.shin = Shared(Shin(shape));
    return meshes;
}

} // namespace zv
