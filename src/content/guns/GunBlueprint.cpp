/*
 * Builds a gun as a list of named meshes from a GunStyle. Parts picks the pistol or machine-gun
 * builder, which shapes slabs, boxes, turned profiles and swept tubes and places them in model
 * space with z towards the muzzle, y up and x across. PartList collects them: Add starts a part
 * with its finish and group, and Extend merges more geometry into the latest one, so the order of
 * calls matters. Pieces are sunk slightly into their neighbours or stand slightly proud, which
 * avoids gaps and coincident faces.
 */
#include "content/guns/GunBlueprint.h"

#include "content/GunModels.h"
#include "content/guns/BevelledSlab.h"
#include "content/guns/SweptTube.h"
#include "content/guns/TurnedPart.h"

namespace zv {

namespace {

using Finish = GunPart::Finish;
using Group = GunPart::Group;

constexpr int kBarrelSides = 16;
constexpr int kRodSides = 8;

// Keeps parts in the order they were added. Add must come before the first Extend, because Extend
// works on the last entry and an empty vector has none.
class PartList {
public:
    void Add(std::string name, Finish finish, Group group, const Mesh& shape, const Vec3& at = Vec3::Zero(),
             const Quat& rotation = Quat::Identity())
    {
        GunPart part{std::move(name), finish, group, {}};
        // The shape is placed while it is copied in, so the stored mesh is already in the gun's
        // space and carries no transform of its own.
        part.mesh.Append(shape, at, rotation);
        part.mesh.RecalculateBounds();
        parts_.push_back(std::move(part));
    }
    // More of a part already listed, such as the second ear of a sight.
    void Extend(const Mesh& shape, const Vec3& at = Vec3::Zero(), const Quat& rotation = Quat::Identity())
    {
        // The added shape takes on the last part's name, finish and group, and so moves with it.
        parts_.back().mesh.Append(shape, at, rotation);
        parts_.back().mesh.RecalculateBounds();
    }
    // Moves the list out, so it is the last call made on a PartList.
    std::vector<GunPart> Take() { return std::move(parts_); }

private:
    std::vector<GunPart> parts_;
};

Mesh Slab(const std::vector<Vec2>& outline, float roundRadius, float width, float bevel)
{
    // Three steps turn each corner into four points, so a four-cornered outline reaches Make with
    // sixteen.
    return BevelledSlab::Make(BevelledSlab::RoundCorners(outline, roundRadius, 3), width, bevel);
}

Mesh Block(float x, float y, float z, float bevel) { return BevelledSlab::Box(x, y, z, bevel); }

// Shared by both guns: the paths are drawn for the pistol, and the machine gun slides them forward
// and down to its own underside. The paths are (z, y) pairs, hence the order of the shifts.
void AddTriggerGroup(PartList& parts, float zShift, float yShift)
{
    std::vector<Vec2> guard = {{0.062f, -0.003f}, {0.063f, -0.018f}, {0.056f, -0.030f}, {0.042f, -0.035f},
                               {0.022f, -0.034f}, {0.010f, -0.028f}, {0.005f, -0.020f}};
    std::vector<Vec2> blade = {{0.032f, -0.001f}, {0.034f, -0.011f}, {0.032f, -0.020f}, {0.026f, -0.026f}};
    // Pointers let one loop shift both paths in place; iterating over copies would leave the
    // originals unmoved.
    for (auto* path : {&guard, &blade}) {
        for (Vec2& p : *path) {
            p = p + Vec2{zShift, yShift};
        }
    }
    parts.Add("TriggerGuard", Finish::Trim, Group::Frame, SweptTube::Make(guard, 0.0045f, 0.0028f, kRodSides));
    parts.Add("Trigger", Finish::Trim, Group::Frame, SweptTube::Make(blade, 0.003f, 0.002f, 6));
}

void AddPistol(PartList& parts, const GunStyle& s)
{
    const Vec3 muzzle = s.MuzzlePoint();
    // The slide stops 0.006 short of the muzzle, so the barrel's tip shows in front of it.
    const float slideFront = muzzle.z - 0.006f;
    const float top = 0.062f;
    // How much is cut from the slide's upper corners, both along and down: a roundness of 0.15
    // gives 0.0045 and 0.9 gives 0.012.
    const float crown = 0.003f + 0.01f * s.roundness;

    parts.Add("Barrel", Finish::Trim, Group::Frame,
              TurnedPart::Tube(0.0085f, 0.0045f, muzzle.z - 0.03f, 0.03f, 0.0015f, kBarrelSides),
              {0.0f, muzzle.y, 0.03f});

    parts.Add("Slide", Finish::Metal, Group::Action,
              BevelledSlab::Make({{-0.036f, 0.016f},
                                  {slideFront, 0.016f},
                                  {slideFront, top - crown},
                                  {slideFront - crown, top},
                                  {-0.036f + crown, top},
                                  {-0.036f, top - crown}},
                                 0.03f, 0.003f));
    // The ribs are 0.0312 wide on a slide of 0.03, so they stand 0.0006 proud on each side. They
    // start at z = -0.029 and end at -0.0095, and as extensions of the slide they move with it.
    for (int rib = 0; rib < 4; ++rib) {
        parts.Extend(Block(0.0312f, 0.03f, 0.0028f, 0.0008f), {0.0f, 0.04f, -0.029f + 0.0065f * static_cast<float>(rib)});
    }
    // The block is 0.008 high and centred 0.003 above the slide, so its lowest 0.001 is buried in
    // the metal.
    parts.Add("FrontSight", Finish::Metal, Group::Action, Block(0.006f, 0.008f, 0.009f, 0.0018f),
              {0.0f, top + 0.003f, slideFront - 0.012f});
    parts.Add("RearSight", Finish::Metal, Group::Action, Block(0.026f, 0.004f, 0.009f, 0.0012f),
              {0.0f, top + 0.001f, -0.026f});
    // The two ears leave a notch 0.007 wide, from -0.0035 to 0.0035, just wider than the front
    // sight's 0.006.
    for (const float side : {-1.0f, 1.0f}) {
        parts.Extend(Block(0.008f, 0.008f, 0.009f, 0.0015f), {side * 0.0075f, top + 0.004f, -0.026f});
    }

    const Finish frameFinish = s.polymerFrame ? Finish::Furniture : Finish::Metal;
    // The frame ends 0.016 behind the slide's front, and its top at 0.017 overlaps the slide's
    // underside at 0.016.
    const float frameFront = muzzle.z - 0.022f;
    parts.Add("Frame", frameFinish, Group::Frame,
              Slab({{-0.036f, 0.017f}, {frameFront, 0.017f}, {frameFront, 0.005f}, {frameFront - 0.012f, -0.004f},
                    {-0.02f, -0.004f}, {-0.036f, 0.006f}},
                   0.002f, 0.028f, 0.0025f));
    parts.Add("Grip", Finish::Furniture, Group::Frame,
              Slab({{0.012f, -0.002f}, {-0.036f, 0.008f}, {-0.064f, -0.105f}, {-0.02f, -0.108f}}, 0.009f, 0.032f,
                   0.005f));
    AddTriggerGroup(parts, 0.0f, 0.0f);
    if (s.hammer) {
        parts.Add("Hammer", Finish::Trim, Group::Frame,
                  SweptTube::Make({{-0.03f, 0.03f}, {-0.039f, 0.039f}, {-0.044f, 0.046f}, {-0.047f, 0.049f}}, 0.0045f,
                                  0.0035f, 6));
    }

    // At 0.022 wide the magazine body fits inside the grip's 0.032, and its slant follows the
    // grip's. It is a group of its own, so it can be moved apart from the frame.
    parts.Add("Magazine", Finish::Trim, Group::Magazine,
              BevelledSlab::Make({{-0.006f, -0.004f}, {-0.028f, -0.004f}, {-0.052f, -0.104f}, {-0.03f, -0.104f}},
                                 0.022f, 0.002f));
    // The base plate, 0.034 wide, is broader than the grip and reaches below it, so it stays in
    // sight with the magazine in place.
    parts.Extend(Slab(BevelledSlab::Rectangle(-0.062f, -0.018f, -0.116f, -0.104f), 0.003f, 0.034f, 0.002f));
}

void AddMachineGun(PartList& parts, const GunStyle& s)
{
    const float l = s.length;
    const Vec3 muzzle = s.MuzzlePoint();
    // `length` stretches the gun along z and leaves heights and widths alone: 0.9 puts the
    // receiver's front at 0.27, and 1.15 at 0.345.
    const float front = 0.3f * l;
    const float top = 0.062f;
    const float crown = 0.004f + 0.012f * s.roundness;

    parts.Add("Receiver", Finish::Metal, Group::Frame,
              BevelledSlab::Make({{-0.07f, -0.022f},
                                  {front, -0.022f},
                                  {front, top - crown},
                                  {front - crown, top},
                                  {-0.07f + crown, top},
                                  {-0.07f, top - crown}},
                                 0.05f, 0.005f));
    // Length and centre are worked out together so the rail runs from z = -0.06 to front - 0.02,
    // inside the receiver's ends. Changing one means changing the other.
    parts.Add("Rail", Finish::Trim, Group::Frame, Block(0.02f, 0.007f, front + 0.04f, 0.002f),
              {0.0f, top + 0.003f, (front - 0.08f) * 0.5f});
    // The receiver's side is at x = 0.025; the block spans 0.023 to 0.026, so a sliver of 0.001
    // shows.
    parts.Add("EjectionPort", Finish::Trim, Group::Frame, Block(0.003f, 0.018f, 0.05f, 0.001f),
              {0.0245f, 0.04f, s.EjectionPort().z});
    // Starts just inside the receiver's side, at x = 0.024, and sticks out to 0.038. Being in the
    // Action group, it can move apart from the receiver.
    parts.Add("Bolt", Finish::Trim, Group::Action, Block(0.014f, 0.012f, 0.03f, 0.003f),
              {0.031f, 0.05f, front - 0.07f});

    const float barrelStart = front - 0.02f;
    const float hider = 0.034f;
    // The barrel starts 0.02 inside the receiver, and its length carries it 0.004 into the flash
    // hider so the joint is closed.
    parts.Add("Barrel", Finish::Trim, Group::Frame,
              TurnedPart::Tube(0.0105f, 0.005f, muzzle.z - hider - barrelStart + 0.004f, 0.01f, 0.0015f,
                               kBarrelSides),
              {0.0f, muzzle.y, barrelStart});
    // Each pair is a place along the axis and a radius. The profile climbs the outside, turns in
    // at the mouth and runs back 0.03, leaving a hollow whose floor at 0.004 is where the barrel
    // ends.
    parts.Add("FlashHider", Finish::Trim, Group::Frame,
              TurnedPart::Make({{0.0f, 0.0f},
                                {0.0f, 0.011f},
                                {0.004f, 0.014f},
                                {hider - 0.002f, 0.014f},
                                {hider, 0.012f},
                                {hider, 0.0075f},
                                {hider - 0.03f, 0.0075f},
                                {hider - 0.03f, 0.0f}},
                               kBarrelSides),
              {0.0f, muzzle.y, muzzle.z - hider});

    const float guardEnd = front + 0.2f * l;
    if (s.roundHandguard) {
        // The stations must keep rising, so 0.2 * length has to exceed 0.04. At a length of 1.15
        // they fall at 0, 0.02, 0.21, 0.224 and 0.23.
        parts.Add("Handguard", Finish::Furniture, Group::Frame,
                  TurnedPart::Make({{0.0f, 0.0f},
                                    {0.0f, 0.025f},
                                    {0.02f, 0.025f},
                                    {guardEnd - front - 0.02f, 0.021f},
                                    {guardEnd - front - 0.006f, 0.019f},
                                    {guardEnd - front, 0.013f},
                                    {guardEnd - front, 0.0f}},
                                   kBarrelSides),
                  {0.0f, muzzle.y, front});
    } else {
        parts.Add("Handguard", Finish::Furniture, Group::Frame,
                  Slab(BevelledSlab::Rectangle(front - 0.004f, guardEnd, 0.006f, 0.062f), 0.008f, 0.046f, 0.006f));
        // Each vent is added as its own part, so three entries share one name and a search by name
        // would meet the first. They are 0.047 wide on a guard of 0.046, and their spacing scales
        // with the gun's length.
        for (int slot = 0; slot < 3; ++slot) {
            parts.Add("Vent", Finish::Trim, Group::Frame, Block(0.047f, 0.008f, 0.022f, 0.002f),
                      {0.0f, 0.042f, front + 0.03f + 0.035f * static_cast<float>(slot) * l});
        }
    }

    // Its underside is 0.007 above the barrel's axis, within the barrel's radius of 0.0105, so the
    // base sits in the metal. The tapered blade added next starts 0.001 below the base's top.
    parts.Add("FrontSight", Finish::Trim, Group::Frame, Block(0.016f, 0.012f, 0.014f, 0.003f),
              {0.0f, muzzle.y + 0.013f, muzzle.z - 0.06f});
    parts.Extend(BevelledSlab::Make({{-0.005f, 0.0f}, {0.005f, 0.0f}, {0.002f, 0.02f}, {-0.002f, 0.02f}}, 0.004f,
                                    0.001f),
                 {0.0f, muzzle.y + 0.018f, muzzle.z - 0.06f});
    // The rail's top is at top + 0.0065 and this base starts at top + 0.006, so it rests in the
    // rail. The ears leave a gap 0.009 wide.
    parts.Add("RearSight", Finish::Trim, Group::Frame, Block(0.022f, 0.008f, 0.022f, 0.002f), {0.0f, top + 0.01f, 0.0f});
    for (const float side : {-1.0f, 1.0f}) {
        parts.Extend(Block(0.005f, 0.014f, 0.012f, 0.0015f), {side * 0.007f, top + 0.019f, 0.0f});
    }

    parts.Add("Grip", Finish::Furniture, Group::Frame,
              Slab({{0.024f, -0.018f}, {-0.024f, -0.018f}, {-0.052f, -0.112f}, {-0.008f, -0.115f}}, 0.01f, 0.032f,
                   0.005f));
    // Puts the guard's front end at z = 0.072, y = -0.022, right on the receiver's underside.
    AddTriggerGroup(parts, 0.01f, -0.019f);

    // The receiver ends at z = -0.07, so a stockLength of 0.24 puts the butt at -0.31. The stock
    // itself begins at -0.066, inside the receiver, and the pad overlaps the butt by 0.004.
    const float butt = -0.07f - s.stockLength;
    parts.Add("Stock", Finish::Furniture, Group::Frame,
              Slab({{-0.066f, 0.055f}, {butt + 0.015f, 0.042f}, {butt, 0.03f}, {butt, -0.058f},
                    {butt + 0.015f, -0.068f}, {-0.066f, -0.016f}},
                   0.006f, 0.04f, 0.006f));
    parts.Add("ButtPad", Finish::Trim, Group::Frame,
              Slab(BevelledSlab::Rectangle(butt - 0.012f, butt + 0.004f, -0.07f, 0.046f), 0.006f, 0.044f, 0.004f));

    if (s.feed == GunStyle::Feed::Drum) {
        parts.Add("Magazine", Finish::Metal, Group::Magazine, Block(0.024f, 0.05f, 0.042f, 0.004f), {0.0f, -0.035f, 0.12f});
        // Turned parts run along z, as the barrel does, so a quarter turn about the up axis lays
        // the drum's axis across the gun. The profile is symmetric, so either direction of turn
        // would look the same. The rim reaches up to y = -0.039, well into the block above it,
        // which ends at -0.06.
        parts.Extend(TurnedPart::Make({{-0.022f, 0.0f},
                                       {-0.022f, 0.05f},
                                       {-0.017f, 0.056f},
                                       {0.017f, 0.056f},
                                       {0.022f, 0.05f},
                                       {0.022f, 0.0f}},
                                      20),
                     {0.0f, -0.095f, 0.12f}, Quat::AngleAxis(90.0f, Vec3::Up()));
    } else {
        // The magazine curves forward as it descends, and its outline is still convex, as
        // BevelledSlab needs.
        parts.Add("Magazine", Finish::Metal, Group::Magazine,
                  BevelledSlab::Make({{0.085f, -0.01f}, {0.135f, -0.01f}, {0.152f, -0.09f}, {0.16f, -0.16f},
                                      {0.115f, -0.168f}, {0.096f, -0.09f}},
                                     0.026f, 0.003f));
        parts.Extend(Slab(BevelledSlab::Rectangle(0.108f, 0.166f, -0.18f, -0.164f), 0.004f, 0.032f, 0.002f));
    }
}

} // namespace

std::vector<GunPart> GunBlueprint::Parts(const GunStyle& style)
{
    PartList parts;
    // Any kind other than Pistol is built as a machine gun, so a new kind needs its own branch
    // here.
    if (style.kind == GunStyle::Kind::Pistol) {
        AddPistol(parts, style);
    } else {
        AddMachineGun(parts, style);
    }
    return parts.Take();
}

} // namespace zv
