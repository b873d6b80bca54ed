/*
 * Builds small hand-made levels out of triangles, bakes them into a navigation mesh and checks
 * point queries, paths and walking agents against known distances. A test collects geometry, hands
 * it to the navigation system that the engine owns, bakes, spawns agents and then runs frames
 * until a condition holds or time runs out. The order matters: geometry must be added before the
 * bake that is to contain it, and a path request is answered by a later frame, not by the call
 * that makes it. The captured log is shared by the failure tests, which clear it between cases so
 * that a message belongs to the bake or call just made. The larger level near the end reuses the
 * same fixture with 144 obstacles.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zv {
namespace {

// Triangles wound counter-clockwise seen from outside, as the baker expects of walkable faces.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // Takes the four corners in order round the face, in either direction. The sign of the first
    // triangle's normal against `outward` tells whether the order must be turned round, so callers
    // need not think about winding.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward)
    {
        // Swapping b and d reverses the order but keeps the a-c diagonal. For a floor, b - a runs
        // along x and c - a along x and z, so the cross product points down, its dot with up is
        // negative and the corners become a, d, c, b.
        if ((b - a).Cross(c - a).Dot(outward) < 0.0f) {
            std::swap(b, d);
        }
        // Read before the insert, so that it is the index of this quad's first vertex. It lets one
        // soup hold many quads: the first uses vertices 0 to 3, the second 4 to 7.
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        // Two triangles that share the a-c diagonal; the second quad of a soup gives 4, 5, 6 and
        // 4, 6, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void Floor(float minX, float minZ, float maxX, float maxZ, float y = 0.0f)
    {
        Quad({minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}, Vec3::Up());
    }

    // `lo` must hold the smaller coordinate on each axis. The faces share no vertices, so a box
    // adds 24 vertices and 36 indices, and each face is wound by the direction passed with it.
    void Box(Vec3 lo, Vec3 hi)
    {
        Quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, Vec3::Up());
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, -Vec3::Up());
        Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, -Vec3::Right());
        Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, Vec3::Right());
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, -Vec3::Forward());
        Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, Vec3::Forward());
    }
};

class NavTest : public ::testing::Test {
protected:
    // `nav` refers to the system inside `engine`, so `engine` has to be declared before it. The
    // members are built in the order they are declared, not in the order an initializer list might
    // suggest.
    NavTest() : nav(engine.AddSystem(std::make_unique<NavigationSystem>()))
    {
        // Both scenes are empty; the tests build their own content after scene 1 is loaded. Scene
        // 2 exists so that a test can load it and thereby unload scene 1.
        engine.RegisterScene(1, [](Engine&) {});
        engine.RegisterScene(2, [](Engine&) {});
        engine.LoadSceneNow(1);
    }

    // The assertion returns from this helper alone: a failure is recorded, but the calling test
    // runs on. The same goes for the bake in BakeFloor.
    void Add(const TriangleSoup& soup, int areaType = 0)
    {
        ASSERT_TRUE(nav.AddWalkableGeometry(soup.vertices, soup.indices, areaType));
    }

    // A flat square at y = 0 centred on the origin; the default reaches from -20 to 20 on x and z.
    void BakeFloor(float halfSize = 20.0f)
    {
        TriangleSoup floor;
        floor.Floor(-halfSize, -halfSize, halfSize, halfSize);
        Add(floor);
        ASSERT_TRUE(nav.Bake());
    }

    // The position is set before the agent component is added, so the agent already finds its
    // object in the right place.
    NavAgent& SpawnAgent(Vec3 at, const std::string& name = "agent")
    {
        SceneObject& object = engine.CreateObject(name);
        object.transform().SetPosition(at);
        return object.AddComponent<NavAgent>();
    }

    void Run(float seconds) { HeadlessDriver(engine).RunFor(seconds); }

    // Runs physics-step-sized frames until `done` holds; false if it never did within maxSeconds.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds)
    {
        // The frame comes first and the check second, so a condition that already holds still
        // costs one frame. `done` is called once after each frame, and some tests rely on that to
        // issue requests or record positions. With a maxSeconds of zero or less no frame runs and
        // the result is false.
        for (float t = 0.0f; t < maxSeconds; t += GameClock::kPhysicsStep) {
            engine.RunFrame(GameClock::kPhysicsStep);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // The pending check is needed because a request that is not yet answered has no known
    // distance. After that the agent must be within its stopping distance and must either have
    // dropped its path or be standing still. An agent without a path may therefore count as
    // arrived while it is still braking.
    static bool Arrived(const NavAgent& agent)
    {
        return !agent.PathPending() && agent.RemainingDistance() <= agent.stoppingDistance &&
               (!agent.HasPath() || agent.Velocity() == Vec3::Zero());
    }

    // Ignores height, so a goal given above the mesh can be compared with an agent standing on it.
    static float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // Declared before the engine, so that the sink is in place while the engine is built and
    // outlives it when the members are destroyed in reverse order.
    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    NavigationSystem& nav;
};

// Each point is tried with a distance that should or should not reach the mesh, and a hit must
// also lie within that distance.
TEST_F(NavTest, SamplingFindsTheNearestPointWithinTheDistanceAndNothingBeyond)
{
    BakeFloor();
    EXPECT_GT(nav.PolygonCount(), 0);

    struct Case {
        Vec3 point;
        float maxDistance;
        bool found;
        Vec3 expected;
    };
    // The point 3 above the floor is found within 5 but not within 2. From x = 22 the border near
    // 19.55 is about 2.45 away, which is inside 3 and outside 1.5. In the last case the offsets
    // are about 2.85 and 2.5, which makes roughly 3.8 in a straight line, more than the 3 allowed.
    const Case cases[] = {
        {{3.0f, 3.0f, -4.0f}, 5.0f, true, {3.0f, 0.0f, -4.0f}},
        {{3.0f, 3.0f, -4.0f}, 2.0f, false, {}},
        {{0.0f, -0.5f, 0.0f}, 1.0f, true, {0.0f, 0.0f, 0.0f}},
        // Beyond the edge the nearest point is on the border, pulled in by the agent radius.
        {{22.0f, 0.0f, 0.0f}, 3.0f, true, {19.55f, 0.0f, 0.0f}},
        {{22.0f, 0.0f, 0.0f}, 1.5f, false, {}},
        {{100.0f, 0.0f, 100.0f}, 5.0f, false, {}},
        // Inside the search box (each axis within 3) but more than 3 away in a straight line.
        {{22.4f, 2.5f, 0.0f}, 3.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("point " + std::to_string(c.point.x) + "," + std::to_string(c.point.y) + " within " +
                     std::to_string(c.maxDistance));
        // Filled with values far from the floor, so that a call which reports success without
        // writing its result fails the comparisons below.
        Vec3 out{-99.0f, -99.0f, -99.0f};
        ASSERT_EQ(nav.SamplePosition(c.point, c.maxDistance, 1, out), c.found);
        if (c.found) {
            EXPECT_NEAR(out.x, c.expected.x, 0.3f);
            EXPECT_NEAR(out.y, c.expected.y, 0.15f);
            EXPECT_NEAR(out.z, c.expected.z, 0.3f);
            EXPECT_LE(Vec3::Distance(out, c.point), c.maxDistance);
        }
    }
}

// Two floors meet at x = 0, the left one in area 0 and the right one in area 1. A mask has one bit
// per area: 1 selects area 0, 2 selects area 1, and 4 selects area 2, which nothing here belongs
// to.
TEST_F(NavTest, AreaMaskExcludesAreasNotInIt)
{
    TriangleSoup left;
    left.Floor(-20.0f, -20.0f, 0.0f, 20.0f);
    TriangleSoup right;
    right.Floor(0.0f, -20.0f, 20.0f, 20.0f);
    Add(left, 0);
    Add(right, 1);
    ASSERT_TRUE(nav.Bake());

    struct Case {
        float x;
        float maxDistance;
        int mask;
        bool found;
    };
    const Case cases[] = {
        {-10.0f, 2.0f, 1, true},
        {10.0f, 2.0f, 1, false},
        {10.0f, 2.0f, 2, true},
        {-10.0f, 2.0f, 2, false},
        {10.0f, 2.0f, NavigationSystem::kAllAreas, true},
        {10.0f, 2.0f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " mask " + std::to_string(c.mask));
        Vec3 out;
        ASSERT_EQ(nav.SamplePosition({c.x, 0.5f, 0.0f}, c.maxDistance, c.mask, out), c.found);
        if (c.found) {
            // With the query point above an allowed area the answer lies nearly straight below it,
            // not somewhere across the seam.
            EXPECT_LT(std::abs(out.x - c.x), 0.6f);
        }
    }
    Vec3 out;
    // The floor right under x = 10 belongs to area 1 and is masked out. The nearest point of area
    // 0 is at the seam, 10 away and thus inside the search distance of 15.
    ASSERT_TRUE(nav.SamplePosition({10.0f, 0.5f, 0.0f}, 15.0f, 1, out));
    EXPECT_LE(out.x, 0.01f) << "the nearest point of area 0 lies on its side of the seam";
}

TEST_F(NavTest, BakeFailuresSayWhatFailedAndLeaveNoMesh)
{
    // Starts from a working mesh, so the first case goes from a mesh to none.
    BakeFloor();
    ASSERT_TRUE(nav.HasMesh());

    // `setUp` may add geometry, change the settings or do neither; `logFragment` is the part of
    // the message that names the cause.
    struct Case {
        const char* name;
        std::function<void(NavigationSystem&, NavBakeSettings&)> setUp;
        const char* logFragment;
    };
    const Case cases[] = {
        {"no geometry", [](NavigationSystem&, NavBakeSettings&) {}, "no geometry"},
        {"only a steep slope",
         [](NavigationSystem& n, NavBakeSettings&) {
             TriangleSoup wall;
             // Rises 3 units over a depth of 1, a slope of about 72 degrees, so no face is left to
             // walk on even though the winding is right.
             wall.Quad({0, 0, 0}, {5, 0, 0}, {5, 3, 1}, {0, 3, 1}, Vec3::Up());
             n.AddWalkableGeometry(wall.vertices, wall.indices);
         },
         "is walkable"},
        {"floor upside down",
         [](NavigationSystem& n, NavBakeSettings&) {
             TriangleSoup floor;
             // A flat floor, but passing the downward direction makes Quad wind it to face down,
             // and the message has to point at the winding rather than the slope.
             floor.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, -Vec3::Up());
             n.AddWalkableGeometry(floor.vertices, floor.indices);
         },
         "counter-clockwise"},
        {"floor narrower than the agent",
         [](NavigationSystem& n, NavBakeSettings&) {
             TriangleSoup floor;
             // The mesh is pulled in from each edge by the agent radius. At roughly 0.45 a side,
             // as in the sampling test, nothing remains of a floor 0.6 wide.
             floor.Floor(0.0f, 0.0f, 0.6f, 0.6f);
             n.AddWalkableGeometry(floor.vertices, floor.indices);
         },
         "agentRadius"},
        {"zero cell size",
         [](NavigationSystem& n, NavBakeSettings& s) {
             TriangleSoup floor;
             floor.Floor(-5.0f, -5.0f, 5.0f, 5.0f);
             n.AddWalkableGeometry(floor.vertices, floor.indices);
             // The floor itself would bake, so the setting is the sole cause of this failure.
             s.cellSize = 0.0f;
         },
         "cellSize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the geometry of the case before as well as the mesh; without it the first case
        // would still find the floor baked above and would not report missing geometry.
        nav.Clear();
        log.Clear();
        NavBakeSettings settings;
        c.setUp(nav, settings);
        EXPECT_FALSE(nav.Bake(settings));
        EXPECT_FALSE(nav.HasMesh());
        EXPECT_TRUE(log.Contains("navigation bake failed")) << c.name;
        EXPECT_TRUE(log.Contains(c.logFragment)) << c.name;
        // A query without a mesh has to return false, even though some of the cases put a floor at
        // this very point.
        Vec3 out;
        EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 5.0f, NavigationSystem::kAllAreas, out));
    }
}

TEST_F(NavTest, MalformedGeometryIsRejected)
{
    // Three vertices allow the indices 0 to 2, so 3 is the first one past the end. The last case
    // has good indices and fails on its area number alone.
    const std::vector<Vec3> vertices{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    struct Case {
        std::vector<int> indices;
        int area;
        const char* logFragment;
    };
    const Case cases[] = {
        {{0, 1, 3}, 0, "outside the 3 vertices"},
        {{0, 1, -1}, 0, "outside the 3 vertices"},
        {{0, 1}, 0, "multiple of 3"},
        {{0, 1, 2}, 16, "areaType"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(nav.AddWalkableGeometry(vertices, c.indices, c.area));
        EXPECT_TRUE(log.Contains(c.logFragment)) << c.logFragment;
    }
    // None of the rejected calls may have left triangles behind, so a bake still finds nothing to
    // work on.
    EXPECT_FALSE(nav.Bake());
    EXPECT_TRUE(log.Contains("no geometry"));
}

// Follows one request through its states: pending, path found, path dropped on arrival, and
// finally standing still.
TEST_F(NavTest, AgentReachesItsDestinationAndReportsArrival)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-10.0f, 0.0f, -10.0f});
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.InCrowd());

    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 10.0f}));
    EXPECT_TRUE(agent.PathPending());
    // Until a frame has run, the distance holds a marker value, so code that waits for a small
    // distance has to look at PathPending first.
    EXPECT_EQ(agent.RemainingDistance(), NavAgent::kUnknownDistance);
    EXPECT_FALSE(Arrived(agent));

    engine.RunFrame(GameClock::kPhysicsStep);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    // The straight line from (-10, -10) to (10, 10) is 20 times the root of 2, about 28.3, and
    // nothing stands in the way.
    EXPECT_NEAR(agent.RemainingDistance(), 20.0f * std::sqrt(2.0f), 0.5f);

    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 20.0f));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LE(agent.RemainingDistance(), agent.stoppingDistance);
    // Waited for separately, since Arrived accepts an agent that has dropped its path but is still
    // slowing down.
    ASSERT_TRUE(RunUntil([&] { return agent.Velocity() == Vec3::Zero(); }, 1.0f)) << "brakes to exactly zero";
    EXPECT_TRUE(Arrived(agent));
    const Vec3 stoppedAt = agent.transform().Position();
    EXPECT_LE(FlatDistance(stoppedAt, {10.0f, 0.0f, 10.0f}), 1.5f);

    // It faces the way it walked and stays put once stopped.
    const Vec3 forward = agent.transform().Forward();
    // A dot product above 0.95 keeps the facing within about 18 degrees of the diagonal it walked.
    EXPECT_GT(forward.Dot(Vec3{1.0f, 0.0f, 1.0f}.Normalized()), 0.95f);
    Run(1.0f);
    EXPECT_EQ(agent.Velocity(), Vec3::Zero());
    EXPECT_LT(FlatDistance(agent.transform().Position(), stoppedAt), 0.01f);
}

// A chaser asks for the same point every step; after a new bake that point is placed on the new mesh.
TEST_F(NavTest, SamePointAskedEveryStepIsReachedAndIsPlacedAnewAfterARebake)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-10.0f, 0.0f, 0.0f});
    agent.stoppingDistance = 0.5f;
    const Vec3 goal{10.0f, 0.5f, 0.0f};
    // Asking is part of the condition: RunUntil calls this after each frame, so the destination is
    // set again every time, and a refused request counts as not reached.
    const auto reached = [&] { return agent.SetDestination(goal) && FlatDistance(agent.transform().Position(), goal) <= 1.5f; };
    ASSERT_TRUE(RunUntil(reached, 20.0f));
    // The goal is given at y = 0.5, but the stored destination is the point on the mesh below it.
    EXPECT_NEAR(agent.Destination().y, 0.0f, 0.3f);

    // Removes the old floor's triangles together with its mesh, so the next bake contains just the
    // floor at y = 1.
    nav.Clear();
    TriangleSoup raised;
    raised.Floor(-20.0f, -20.0f, 20.0f, 20.0f, 1.0f);
    Add(raised);
    ASSERT_TRUE(nav.Bake());
    // The agent was not spawned again; the new bake took it into the crowd by itself.
    ASSERT_TRUE(agent.InCrowd());
    // The same coordinates as before must now give a destination at y = 1 instead of 0. An agent
    // that skipped equal requests without noticing the new mesh would keep the old height.
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_NEAR(agent.Destination().y, 1.0f, 0.3f);
    ASSERT_TRUE(RunUntil(reached, 5.0f));
    EXPECT_NEAR(agent.transform().Position().y, 1.0f, 0.3f);
}

// A chaser that has reached the player asks for the player's position every step: each request is
// pending until the next step, as any other, and then it has arrived where it stands.
TEST_F(NavTest, StandingAgentAskedForAPointWithinItsStoppingDistanceArrivesWithoutMoving)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({0.0f, 0.0f, 0.0f});
    // The point asked for below is about 1.12 away from the start, the root of 1 + 0.25, and so
    // lies inside this distance.
    agent.stoppingDistance = 1.4f;
    const Vec3 stand = agent.transform().Position();
    for (int step = 0; step < 30; ++step) {
        // Repeated over 30 steps, since small movements or a path left over from one step would
        // show up in the later ones.
        ASSERT_TRUE(agent.SetDestination({1.0f, 0.0f, 0.5f}));
        EXPECT_TRUE(agent.PathPending());
        EXPECT_EQ(agent.RemainingDistance(), NavAgent::kUnknownDistance);
        engine.RunFrame(GameClock::kPhysicsStep);
        EXPECT_FALSE(agent.PathPending());
        EXPECT_FALSE(agent.HasPath());
        EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    }
    // Compared exactly: the agent must not have drifted at all.
    EXPECT_EQ(agent.transform().Position(), stand);
    EXPECT_EQ(agent.Velocity(), Vec3::Zero());

    // Just beyond its stopping distance it walks as before.
    ASSERT_TRUE(agent.SetDestination({3.0f, 0.0f, 0.0f}));
    engine.RunFrame(GameClock::kPhysicsStep);
    EXPECT_TRUE(agent.HasPath());
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 5.0f));
    // Stopping 1.4 short of x = 3 leaves it near 1.6, so a gain of more than 1 shows that it
    // really walked.
    EXPECT_GT(agent.transform().Position().x, stand.x + 1.0f);
}

// Picks a new random point on arrival, as a wandering monster does.
class Wanderer : public Component {
public:
    // Needs a NavAgent on the same object and a navigation system in the engine; neither pointer
    // is checked before use.
    void OnStart() override
    {
        agent_ = object().GetComponent<NavAgent>();
        nav_ = engine().FindSystem<NavigationSystem>();
        agent_->SetDestination(PickPoint());
    }
    void OnPhysicsStep() override
    {
        // The same condition as NavTest::Arrived. Asking for a new point makes the path pending
        // again, so one arrival is counted once and not in each step that follows.
        if (!agent_->PathPending() && agent_->RemainingDistance() <= agent_->stoppingDistance &&
            (!agent_->HasPath() || agent_->Velocity() == Vec3::Zero())) {
            ++arrivals;
            agent_->SetDestination(PickPoint());
        }
    }
    int arrivals = 0;

private:
    // Offsets the current position by up to 8 on x and z and takes the nearest point of area 0
    // within 8. Near a corner this can fail: from (19, 19) an offset of (8, 8) gives (27, 27),
    // more than 10 from the mesh, and the wanderer then heads for the origin.
    Vec3 PickPoint()
    {
        Vec3 offset{engine().random().Range(-8.0f, 8.0f), 0.0f, engine().random().Range(-8.0f, 8.0f)};
        Vec3 out;
        return nav_->SamplePosition(transform().Position() + offset, 8.0f, 1, out) ? out : Vec3::Zero();
    }
    NavAgent* agent_ = nullptr;
    NavigationSystem* nav_ = nullptr;
};

TEST_F(NavTest, WandererArrivesAgainAndAgain)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({0.0f, 0.0f, 0.0f});
    agent.stoppingDistance = 0.3f;
    // Added after the agent, which the wanderer looks up on its object when it starts.
    Wanderer& wanderer = agent.object().AddComponent<Wanderer>();
    Run(30.0f);
    EXPECT_GE(wanderer.arrivals, 4);
}

TEST_F(NavTest, AgentWalksAroundAnObstacleRatherThanThroughIt)
{
    TriangleSoup floor;
    floor.Floor(-20.0f, -20.0f, 20.0f, 20.0f);
    Add(floor);
    TriangleSoup wall;
    // A wall 2 thick, 12 long and 2.5 high across the straight way from start to goal.
    wall.Box({-1.0f, 0.0f, -6.0f}, {1.0f, 2.5f, 6.0f});
    Add(wall, NavigationSystem::kBlockingArea);
    ASSERT_TRUE(nav.Bake());

    Vec3 out;
    EXPECT_FALSE(nav.SamplePosition({0.0f, 0.1f, 0.0f}, 1.0f, NavigationSystem::kAllAreas, out))
        << "no mesh inside or on top of the obstacle";
    // The top of the wall is flat and faces up, so it would be found here if blocking geometry
    // were treated as walkable.
    EXPECT_FALSE(nav.SamplePosition({0.0f, 2.5f, 0.0f}, 1.0f, NavigationSystem::kAllAreas, out));

    NavAgent& agent = SpawnAgent({-8.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 0.0f}));
    engine.RunFrame(GameClock::kPhysicsStep);
    // The straight way is 16. Going by the corner at z = 6 takes about 9.2 + 2 + 9.2, some 20.4,
    // so more than 18 proves a detour.
    EXPECT_GT(agent.RemainingDistance(), 16.0f + 2.0f) << "the path bends round the wall";

    float widestDetour = 0.0f;
    bool enteredWall = false;
    const bool arrived = RunUntil(
        [&] {
            const Vec3 p = agent.transform().Position();
            // Latched, so that a single frame inside the wall's footprint is remembered although
            // only the end of the walk is asserted.
            enteredWall = enteredWall || (std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f);
            widestDetour = std::max(widestDetour, std::abs(p.z));
            return Arrived(agent);
        },
        20.0f);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(widestDetour, 6.0f);
    EXPECT_LE(FlatDistance(agent.transform().Position(), {8.0f, 0.0f, 0.0f}), 0.5f);
}

TEST_F(NavTest, FindPathBendsRoundObstaclesAndStopsShortOfWhatItCannotReach)
{
    TriangleSoup ground;
    ground.Floor(-20.0f, -20.0f, 20.0f, 20.0f);
    ground.Floor(40.0f, -5.0f, 50.0f, 5.0f);  // an island no path leads to
    Add(ground);
    TriangleSoup wall;
    wall.Box({-1.0f, 0.0f, -6.0f}, {1.0f, 2.5f, 6.0f});
    Add(wall, NavigationSystem::kBlockingArea);
    ASSERT_TRUE(nav.Bake());

    std::vector<Vec3> corners;
    ASSERT_TRUE(nav.FindPath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, corners));
    // A straight line would have two corners; a third means that the path turns.
    ASSERT_GE(corners.size(), 3u) << "a start, at least one corner by the wall, the end";
    EXPECT_LE(FlatDistance(corners.front(), {-8.0f, 0.0f, 0.0f}), 0.3f);
    EXPECT_LE(FlatDistance(corners.back(), {8.0f, 0.0f, 0.0f}), 0.3f);
    // Skips the first and last corner, which lie on z = 0. Writing i + 1 < size instead of i <
    // size - 1 also avoids unsigned wrap-around for an empty list.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        EXPECT_GT(std::abs(corners[i].z), 6.0f) << "corner " << i << " goes round the end of the wall";
    }

    // The goal lies on the island, 20 units beyond the ground's edge. The call still succeeds and
    // gives a partial path, whose end shows how far one can get.
    ASSERT_TRUE(nav.FindPath({-8.0f, 0.0f, 0.0f}, {45.0f, 0.0f, 0.0f}, corners));
    EXPECT_LE(corners.back().x, 20.0f) << "the path ends on the ground it starts on, nearest the island";
    EXPECT_GE(corners.back().x, 18.5f);

    // x = 30 is 10 from both pieces of ground. The list still holds the previous path at this
    // point, so a failing call has to empty it.
    EXPECT_FALSE(nav.FindPath({-8.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, corners)) << "no mesh near the end";
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(nav.FindPath({0.0f, 30.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, corners)) << "no mesh near the start";
}

TEST_F(NavTest, TwoHundredAgentsInOneCrowdAllMove)
{
    BakeFloor();
    std::vector<NavAgent*> agents;
    std::vector<Vec3> starts;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 20; ++column) {
            // Twenty columns from x = -14.25 to 14.25 and ten rows from z = -15 to -1.5. The
            // spacing of 1.5 is wider than two radii of 0.4, so no two agents overlap at the
            // start.
            const Vec3 start{-14.25f + 1.5f * static_cast<float>(column), 0.0f, -15.0f + 1.5f * static_cast<float>(row)};
            NavAgent& agent = SpawnAgent(start, "agent" + std::to_string(agents.size()));
            agent.radius = 0.4f;
            agents.push_back(&agent);
            starts.push_back(agent.transform().Position());
        }
    }
    ASSERT_EQ(nav.AgentsInCrowd(), 200);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        // Each agent is sent to its mirror image across z = 0. The front row has 3 units to go and
        // the back row 30, so all of them can cover the 2 units required below.
        ASSERT_TRUE(agents[i]->SetDestination({starts[i].x, 0.0f, -starts[i].z}));
    }
    Run(4.0f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_GT(FlatDistance(agents[i]->transform().Position(), starts[i]), 2.0f) << "agent " << i;
    }
}

TEST_F(NavTest, DisabledAgentStopsAndLeavesTheCrowdAndRejoinsOnTheMesh)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-10.0f, 0.0f, 0.0f});
    NavAgent& other = SpawnAgent({-10.0f, 0.0f, 5.0f}, "other");
    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(other.SetDestination({10.0f, 0.0f, 5.0f}));
    Run(1.0f);
    ASSERT_EQ(nav.AgentsInCrowd(), 2);

    // Takes effect within the call: the checks that follow run before another frame does.
    agent.SetEnabled(false);
    EXPECT_EQ(nav.AgentsInCrowd(), 1);
    EXPECT_FALSE(agent.InCrowd());
    EXPECT_EQ(agent.Velocity(), Vec3::Zero());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_FALSE(agent.SetDestination({0.0f, 0.0f, 0.0f}));
    const Vec3 stoppedAt = agent.transform().Position();
    const Vec3 otherBefore = other.transform().Position();
    // The crowd keeps running for the other agent, while the disabled one must not move at all.
    Run(1.0f);
    EXPECT_EQ(agent.transform().Position(), stoppedAt);
    EXPECT_GT(FlatDistance(other.transform().Position(), otherBefore), 2.0f) << "the rest of the crowd moves on";

    // Moved while disabled to a point 1.2 above the floor. On enabling, the agent starts from
    // here, not from where it left the crowd, and is lowered onto the mesh.
    agent.transform().SetPosition({0.0f, 1.2f, -3.0f});
    agent.SetEnabled(true);
    EXPECT_EQ(nav.AgentsInCrowd(), 2);
    EXPECT_NEAR(agent.transform().Position().y, 0.0f, 0.15f) << "re-enabled at its object's position, on the mesh";
    EXPECT_NEAR(agent.transform().Position().z, -3.0f, 0.01f);
    EXPECT_FALSE(agent.HasPath()) << "disabling dropped the old path";

    // The count is read after a frame has run, which gives the destruction time to be carried out.
    engine.Destroy(agent.object());
    engine.RunFrame(GameClock::kPhysicsStep);
    EXPECT_EQ(nav.AgentsInCrowd(), 1);
}

TEST_F(NavTest, AgentThatDoesNotDriveItsTransformKeepsPlanningAndResumesFromTheObject)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-10.0f, 0.0f, 0.0f});
    // The agent still moves within the crowd and has a velocity, but its object is neither moved
    // nor turned. Code that moves the object itself can use it this way.
    agent.SetDrivesTransform(false);
    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 0.0f}));
    const Vec3 start = agent.transform().Position();
    const Quat facing = agent.transform().Rotation();
    Run(1.0f);
    EXPECT_EQ(agent.transform().Position(), start);
    EXPECT_EQ(agent.transform().Rotation(), facing);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_GT(agent.Velocity().Length(), 1.0f);

    // By now the crowd's agent is ahead of the object. Switching back moves it to the object, not
    // the object to it, and the destination is kept, so the walk below needs no new request.
    agent.SetDrivesTransform(true);
    EXPECT_LT(FlatDistance(agent.transform().Position(), start), 0.01f) << "no jump to where the crowd had got to";
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 20.0f));
    EXPECT_LE(FlatDistance(agent.transform().Position(), {10.0f, 0.0f, 0.0f}), 0.5f);
}

TEST_F(NavTest, SpeedChangeTakesEffectWithoutANewPath)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-18.0f, 0.0f, 0.0f});
    agent.SetSpeed(2.0f);
    ASSERT_TRUE(agent.SetDestination({18.0f, 0.0f, 0.0f}));
    // At 2 units a second this covers at most 3 of the 36 units, and the faster second after it at
    // most 6 more, so braking near the goal cannot disturb either measurement.
    Run(1.5f);
    EXPECT_NEAR(agent.Velocity().Length(), 2.0f, 0.1f);
    agent.SetSpeed(6.0f);
    Run(1.0f);
    EXPECT_NEAR(agent.Velocity().Length(), 6.0f, 0.2f);
    EXPECT_TRUE(agent.HasPath());
}

TEST_F(NavTest, WarpMovesAtOnceAndKeepsTheDestination)
{
    BakeFloor();
    NavAgent& agent = SpawnAgent({-10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 0.0f}));
    Run(0.5f);
    // The target is 0.5 above the floor, and the agent lands on the mesh below it. It then goes on
    // to its old destination, about 7 units away, without being asked again.
    ASSERT_TRUE(agent.Warp({5.0f, 0.5f, 5.0f}));
    EXPECT_LT(Vec3::Distance(agent.transform().Position(), {5.0f, 0.0f, 5.0f}), 0.15f);
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    EXPECT_LE(FlatDistance(agent.transform().Position(), {10.0f, 0.0f, 0.0f}), 0.5f);
    EXPECT_FALSE(agent.Warp({200.0f, 0.0f, 200.0f})) << "far off the mesh";
}

TEST_F(NavTest, AgentsBuiltBeforeTheBakeJoinAfterItAndAnUnloadClearsEverything)
{
    NavAgent& agent = SpawnAgent({-5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.InCrowd());
    // False does not mean that the wish is lost: the path stays pending, and the agent sets off
    // once there is a mesh.
    EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, 0.0f})) << "not requested yet, but kept";
    EXPECT_TRUE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), NavAgent::kUnknownDistance);

    BakeFloor();
    // True straight after the bake, with no frame in between.
    EXPECT_TRUE(agent.InCrowd());
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    EXPECT_LE(FlatDistance(agent.transform().Position(), {5.0f, 0.0f, 0.0f}), 0.5f);

    // Unloading scene 1 takes the mesh, the crowd and the collected triangles with it, so a bake
    // without new geometry has to fail.
    engine.LoadSceneNow(2);
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_EQ(nav.AgentsInCrowd(), 0);
    EXPECT_FALSE(nav.Bake()) << "the old level's geometry is gone too";
}

} // namespace
} // namespace zv

namespace zv {
namespace {

// Sets its destination to a moving point every physics step, as a chasing monster does.
class Chaser : public Component {
public:
    // The function is called once per physics step, so whatever it captures must live as long as
    // the component.
    explicit Chaser(std::function<Vec3()> target) : target_(std::move(target)) {}
    // Looked up on creation, so the NavAgent must be on the object before the chaser is added.
    void OnCreate() override { agent_ = object().GetComponent<NavAgent>(); }
    void OnPhysicsStep() override { agent_->SetDestination(target_()); }

private:
    std::function<Vec3()> target_;
    NavAgent* agent_ = nullptr;
};

// A floor of 200 by 200 with a 12 by 12 grid of box obstacles, baked before each test body runs.
class LargeLevelTest : public NavTest {
protected:
    void SetUp() override
    {
        TriangleSoup floor;
        floor.Floor(-100.0f, -100.0f, 100.0f, 100.0f);
        Add(floor);
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j) {
                const float x = -88.0f + 16.0f * static_cast<float>(i);
                // Columns are 16 apart and the boxes 4 wide, which leaves gaps of 12. Odd columns
                // are shifted by 4 along z, so the rows do not line up; their boxes sit at z = -84
                // to 92 instead of -88 to 88.
                const float z = -88.0f + 16.0f * static_cast<float>(j) + ((i % 2) != 0 ? 4.0f : 0.0f);
                TriangleSoup box;
                box.Box({x - 2.0f, 0.0f, z - 2.0f}, {x + 2.0f, 3.0f, z + 2.0f});
                Add(box, NavigationSystem::kBlockingArea);
            }
        }
        ASSERT_TRUE(nav.Bake());
    }
};

TEST_F(LargeLevelTest, AgentCrossesTheWholeLevel)
{
    NavAgent& agent = SpawnAgent({-95.0f, 0.0f, -95.0f});
    agent.speed = 7.0f;
    ASSERT_TRUE(agent.SetDestination({95.0f, 0.0f, 95.0f}));
    // The diagonal is about 269 units, or some 38 seconds at speed 7, so 60 leaves time for going
    // round the boxes.
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 60.0f));
    EXPECT_LE(FlatDistance(agent.transform().Position(), {95.0f, 0.0f, 95.0f}), 0.5f);
}

TEST_F(LargeLevelTest, ChaserThatRetargetsEveryStepCatchesAFarMovingTarget)
{
    NavAgent& agent = SpawnAgent({-95.0f, 0.0f, -95.0f});
    agent.speed = 6.0f;
    agent.stoppingDistance = 1.0f;
    const auto target = [this] {
        // Swings between z = 30 and z = 90 with a peak speed of 30 * 0.2 = 6, as fast as the agent
        // itself.
        return Vec3{95.0f, 0.0f, 60.0f + 30.0f * std::sin(engine.clock.time * 0.2f)};
    };
    agent.object().AddComponent<Chaser>(target);
    // The target is evaluated again for each check, so the distance is to where it is now and not
    // to an earlier destination.
    ASSERT_TRUE(RunUntil([&] { return FlatDistance(agent.transform().Position(), target()) < 2.0f; }, 80.0f));
}

} // namespace
} // namespace zv
