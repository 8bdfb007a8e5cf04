// Order of the engine calls: creation, enable, start, per-frame, destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

using Events = std::vector<std::string>;

// Recorder components write a line to a shared list at each lifecycle call, and the tests compare
// that list with the exact sequence they expect. The usual path is to build a small tree, attach
// recorders, call Boot once and step the runtime with Frame, clearing the list to look at one
// phase alone. The list is held by reference, so it has to exist until the last component is
// destroyed, because OnDisable and OnDestroy write to it as well. A few tests use small components
// of their own, and the last one checks look-ups in the tree instead.
struct Recorder : Component {
    Recorder(Events& events, std::string tag) : events(events), tag(std::move(tag)) {}
    void Awake() override { events.push_back("Awake " + tag); }
    void OnEnable() override { events.push_back("OnEnable " + tag); }
    void Start() override { events.push_back("Start " + tag); }
    void Update() override { events.push_back("Update " + tag); }
    void OnDisable() override { events.push_back("OnDisable " + tag); }
    void OnDestroy() override { events.push_back("OnDestroy " + tag); }
    Events& events;
    std::string tag;
};

// The members are public because a component declared inside a test, such as Spawner, calls Add
// through a reference to the fixture.
class LifecycleTest : public ::testing::Test {
public:
    Events events;  // outlives the runtime, whose end the recorders see too
    TestRuntime t;
    // An alias into t, so it must stay declared after t.
    Runtime& rt = t.rt;
    Recorder& Add(GameObject& o, const std::string& tag) { return o.AddComponent<Recorder>(events, tag); }
};

TEST_F(LifecycleTest, EveryCreationStepRunsBeforeAnyStartAndStartBeforeUpdate) {
    Add(rt.root().AddChild("A"), "A");
    Add(rt.root().AddChild("B"), "B");
    rt.Boot();
    rt.Frame(1 / 60.f);
    rt.Frame(1 / 60.f);
    // Calls are grouped by step, not by object: both Awake calls come before the first OnEnable.
    // The second frame adds only the two updates, so Start runs once.
    EXPECT_EQ(events, (Events{"Awake A", "Awake B", "OnEnable A", "OnEnable B", "Start A", "Start B", "Update A",
                              "Update B", "Update A", "Update B"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedButNotStartedUntilShown) {
    GameObject& hidden = rt.root().AddChild("Hidden");
    Add(hidden.AddChild("Child"), "C");
    hidden.SetActive(false);
    rt.Boot();
    rt.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"Awake C"}));
    // The child's own flag stays true while its parent is hidden; only the state derived from its
    // ancestors is false.
    EXPECT_FALSE(hidden.child(0)->activeInHierarchy());
    EXPECT_TRUE(hidden.child(0)->activeSelf());

    events.clear();
    hidden.SetActive(true);
    rt.Frame(1 / 60.f);
    // Awake is not repeated when the object is shown; it already ran while the object was hidden.
    EXPECT_EQ(events, (Events{"OnEnable C", "Start C", "Update C"}));

    events.clear();
    hidden.SetActive(false);
    rt.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"OnDisable C"}));
}

TEST_F(LifecycleTest, InstantiatedSubtreeGetsItsCreationStepsAtOnceWhenComplete) {
    rt.Boot();
    rt.Frame(1 / 60.f);
    // Starts at -1 so that an Awake that never ran differs from one that saw no children.
    int childrenSeenInAwake = -1;
    struct Peek : Component {
        explicit Peek(int& seen) : seen(seen) {}
        void Awake() override { seen = int(gameObject().childCount()); }
        int& seen;
    };
    ObjectTemplate tmpl{"Prefab", [&](GameObject& root) {
                            root.AddComponent<Peek>(childrenSeenInAwake);
                            Add(root.AddChild("Part"), "P");
                        }};
    GameObject* made = rt.Instantiate(tmpl, rt.root());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Prefab");
    // Peek is added before Part, yet its Awake sees one child, so the template's function finishes
    // before the creation steps begin.
    EXPECT_EQ(childrenSeenInAwake, 1);
    EXPECT_EQ(events, (Events{"Awake P", "OnEnable P"}));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"Awake P", "OnEnable P", "Start P", "Update P"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        explicit Spawner(LifecycleTest& test) : test(test) {}
        void Update() override {
            // The flag limits this to one child; without it each later frame would add another and
            // the expected list would not hold.
            if (!done) test.Add(gameObject().AddChild("Late"), "L");
            done = true;
        }
        LifecycleTest& test;
        bool done = false;
    };
    rt.root().AddChild("S").AddComponent<Spawner>(*this);
    rt.Boot();
    rt.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"Awake L", "OnEnable L"}));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"Awake L", "OnEnable L", "Start L", "Update L"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrame) {
    GameObject& victim = rt.root().AddChild("Victim");
    Add(victim, "V");
    Add(victim.AddChild("Inner"), "I");
    rt.Boot();
    rt.Frame(1 / 60.f);
    events.clear();
    rt.Destroy(victim);
    EXPECT_EQ(rt.root().Find("Victim"), nullptr);  // gone for look-ups at once
    EXPECT_TRUE(events.empty());                   // but not torn down yet
    rt.Frame(1 / 60.f);
    // No Update V appears: an object waiting for destruction is not updated in the frame that
    // removes it. The whole subtree is disabled, parent first, before its first OnDestroy.
    EXPECT_EQ(events, (Events{"OnDisable V", "OnDisable I", "OnDestroy V", "OnDestroy I"}));
    EXPECT_EQ(rt.root().childCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingParentAndChildTogetherIsSafe) {
    GameObject& parent = rt.root().AddChild("P");
    GameObject& child = parent.AddChild("C");
    Add(child, "C");
    rt.Boot();
    rt.Destroy(child);
    // The child is now due for destruction twice, by itself and as part of its parent's subtree.
    rt.Destroy(parent);
    rt.Frame(1 / 60.f);
    EXPECT_EQ(rt.root().childCount(), 0u);
    EXPECT_EQ(events.back(), "OnDestroy C");
}

TEST(RuntimeEnd, TearsDownEveryCreatedComponent) {
    Events ended;
    {
        TestRuntime other;
        GameObject& shown = other.rt.root().AddChild("Shown");
        shown.AddComponent<Recorder>(ended, "S");
        GameObject& hidden = shown.AddChild("Hidden");
        hidden.AddComponent<Recorder>(ended, "H");
        hidden.SetActive(false);
        other.rt.Boot();
        other.rt.Frame(1 / 60.f);
        // Cleared after the frame, so what follows comes only from the runtime's destructor at the
        // end of the block.
        ended.clear();
    }
    // Hidden was never enabled, so it is only destroyed.
    EXPECT_EQ(ended, (Events{"OnDisable S", "OnDestroy S", "OnDestroy H"}));
}

TEST_F(LifecycleTest, PauseAndFocusReachEveryComponent) {
    struct App : Component {
        void OnApplicationPause(bool p) override { pauses.push_back(p); }
        void OnApplicationFocus(bool f) override { focuses.push_back(f); }
        std::vector<bool> pauses, focuses;
    };
    GameObject& hidden = rt.root().AddChild("Hidden");
    auto& app = hidden.AddComponent<App>();
    hidden.SetActive(false);
    rt.Boot();
    rt.SetPaused(true);
    rt.SetFocus(false);
    // One entry each, although the object is hidden: inactive components are told too, and Boot
    // sends no initial value.
    EXPECT_EQ(app.pauses, (std::vector<bool>{true}));
    EXPECT_EQ(app.focuses, (std::vector<bool>{false}));
}

TEST_F(LifecycleTest, FindByPathAndByName) {
    GameObject& a = rt.root().AddChild("A");
    GameObject& b = a.AddChild("B");
    a.AddChild("Twin");
    GameObject& c = rt.root().AddChild("C");
    GameObject& twin2 = c.AddChild("Twin");
    // Paths are relative to the object searched, and no Boot is needed for look-ups. Two objects
    // are named Twin, so the full path decides which one is returned.
    EXPECT_EQ(rt.root().Find("A/B"), &b);
    EXPECT_EQ(rt.root().Find("C/Twin"), &twin2);
    EXPECT_EQ(rt.root().Find("A/Nope"), nullptr);
    EXPECT_EQ(rt.root().FindDeep("B"), &b);
    EXPECT_EQ(b.Path(), "A/B");
}

}  // namespace
