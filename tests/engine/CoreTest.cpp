// The engine's object model: lifetimes, callbacks, routines, events, templates and scenes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Shared by all components in this file and outlives a test, so the fixture clears it in SetUp.
// Tests clear it again midway to compare only the calls of the next stretch.
std::vector<std::string> g_calls;

// Each callback appends "tag.Callback", so one vector comparison checks both which callbacks ran
// and their order. Awake adds "+ref" when other already points at something, which shows whether
// references were resolved by then.
class Recorder : public engine::Component {
public:
    // Read at the moment of each call: AddComponent runs Awake and OnEnable before it returns, so
    // a tag assigned afterwards only shows from Start on.
    std::string tag = "r";
    int speed = 0;
    engine::Ref<Recorder> other;
    // Runs for copies made from a template; a component added in code keeps the defaults above. No
    // callback logs speed: it is there to be given a value of the wrong kind.
    void LoadFields(const engine::Fields& f) override {
        f.Get("tag", tag);
        f.Get("speed", speed);
        f.GetRef("other", other);
    }
    void Awake() override { g_calls.push_back(tag + ".Awake" + (other ? "+ref" : "")); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};
// Lets a template name this class as text in its "class" key. The two classes below are only added
// through AddComponent<T>, so they need no registration.
TW_REGISTER_COMPONENT(Recorder)

// Has a Start and no per-frame callback: the frame's walks still start it, in its turn.
class StartOnly : public engine::Component {
public:
    void Start() override { g_calls.push_back("s.Start"); }
};

// Its Update is private: the runtime cannot see it from outside and must still call it.
class PrivateUpdate : public engine::Component {
private:
    void Update() override { g_calls.push_back("p.Update"); }
};

class CoreTest : public ::testing::Test {
protected:
    // The echo switch is static and not part of rt, so TearDown has to turn it back on for the
    // tests that follow.
    void SetUp() override {
        engine::Log::SetEcho(false);
        g_calls.clear();
    }
    void TearDown() override { engine::Log::SetEcho(true); }
    // gtest builds a new fixture for each test, so every test starts with no objects, and
    // ObjectCount can be compared with zero.
    engine::Runtime rt;
};

TEST_F(CoreTest, CallbacksRunInFrameOrderAndDestroyIsDeferred) {
    engine::SceneObject* o = rt.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();

    // 0.02 s of a 1/60 s frame: the first frame has no physics step, the second has one.
    rt.Frame(kFrame);
    // 1/60 s is 0.0167 s, short of one 0.02 s step; two frames make 0.0333 s, which pays for one
    // step and leaves 0.0133 s. The step runs before Update, and Start is not repeated.
    rt.Frame(kFrame);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate",
                                                 "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    // Taken while both are alive: the raw pointers r and o must not be used after the destroying
    // frame, but a Ref can still be asked whether its object exists.
    engine::Ref<Recorder> ref(r);
    engine::Ref<engine::SceneObject> objRef(o);
    g_calls.clear();
    rt.Destroy(o);
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    rt.Frame(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_THROW(*ref, std::logic_error) << "a destroyed object is never read through *";
    // No Update and no FixedUpdate here, although the 0.0133 s left over plus this frame's 0.0167
    // s would pay for a physics step: a destroyed object gets only its closing callbacks.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(CoreTest, WalksVisitOnlyWhatHasTheCallbackButKeepCreationOrder) {
    auto* a = rt.CreateObject("A")->AddComponent<Recorder>();
    a->tag = "a";
    rt.CreateObject("S")->AddComponent<StartOnly>();
    rt.CreateObject("P")->AddComponent<PrivateUpdate>();
    auto* b = rt.CreateObject("B")->AddComponent<Recorder>();
    b->tag = "b";
    // Drops the Awake and OnEnable entries, which were logged as "r" before the tags were set.
    g_calls.clear();
    rt.Frame(kFrame);
    // Start is not a separate pass: each object is started just before its own Update, so
    // "b.Start" comes after "p.Update". LateUpdate is a second walk, begun once all updates are
    // done.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Start", "a.Update", "s.Start", "p.Update", "b.Start",
                                        "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    g_calls.clear();
    rt.Frame(kFrame);
    // The second frame has a physics step, walked in full before the first Update. StartOnly has
    // nothing left to run and is silent.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "p.Update",
                                        "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(ResultTest, ReadingTheValueOfAFailureThrowsWithItsMessage) {
    auto failed = engine::Result<int>::Fail("levels/L1.json: line 3: expected a number");
    try {
        (void)failed.value();
        // Reached only if value() returns instead of throwing. ADD_FAILURE records that and lets
        // the remaining checks run, where FAIL would leave the test.
        ADD_FAILURE() << "value() of a failure returned";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("levels/L1.json: line 3"), std::string::npos);
    }
    // take() hands the value out, so it must refuse a failure just as value() does.
    EXPECT_THROW(failed.take(), std::logic_error);
    EXPECT_EQ(engine::Result<int>::Ok(4).value(), 4);

    const engine::Status done = engine::Status::Ok();
    const engine::Status refused = engine::Status::Fail("no display");
    EXPECT_TRUE(done);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "no display");
}

TEST_F(CoreTest, ActiveStateDrivesEnableAndSearch) {
    engine::SceneObject* parent = rt.CreateObject("P");
    engine::SceneObject* child = rt.CreateObject("C", parent);
    child->AddComponent<Recorder>();
    // Only the parent is switched off. The child's own flag is untouched, so ActiveInHierarchy
    // must answer from the chain of parents.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The argument says whether inactive objects count: false misses the child under its inactive
    // parent, true finds it.
    EXPECT_TRUE(rt.FindAll<Recorder>(false).empty());
    EXPECT_EQ(rt.FindAll<Recorder>(true).size(), 1u);
    parent->SetActive(true);
    EXPECT_EQ(g_calls.back(), "r.OnEnable");
    EXPECT_EQ(parent->Find("C"), child);
    EXPECT_EQ(child->Path(), "P/C");
}

// The log is a reference kept in the suspended routine, so the caller's vector must outlive it.
engine::Routine Countdown(std::vector<std::string>& log) {
    log.push_back("start");
    co_await engine::NextFrame{};
    log.push_back("frame");
    co_await engine::WaitForSeconds{0.5f};
    log.push_back("half");
}

engine::Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer");
    // Starts the inner routine at once, which is why "start" is logged before any frame, and
    // resumes only after Countdown has run to its end.
    co_await Countdown(log);
    log.push_back("outer done");
}

TEST_F(CoreTest, RoutinesWaitInGameTimeAndStopWithTheirOwner) {
    engine::SceneObject* o = rt.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    std::vector<std::string> log;
    r->StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "start"}))
        << "runs at once to its first wait";
    // Ends the NextFrame wait and begins the half second, so the 29 frames below are counted from
    // here.
    rt.Frame(kFrame);
    EXPECT_EQ(log.back(), "frame");
    for (int i = 0; i < 29; ++i) rt.Frame(kFrame);
    EXPECT_EQ(log.back(), "frame") << "0.4833 s is not yet half a second";
    // Thirty frames make 0.5 s on paper, but a sum of floats can fall just short, so one more
    // frame is allowed.
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_EQ(log.back(), "outer done");

    // Doubling the time scale halves the wait in real frames.
    log.clear();
    rt.time.timeScale = 2.0f;
    r->StartRoutine(Countdown(log));
    rt.Frame(kFrame);
    // At double speed 0.5 s of game time is 0.25 s of real time, or 15 frames; the limit of 16
    // leaves one to spare.
    for (int i = 0; i < 16 && log.back() != "half"; ++i) rt.Frame(kFrame);
    EXPECT_EQ(log.back(), "half");

    log.clear();
    r->StartRoutine(Countdown(log));
    // The routine has already logged "start" and is suspended in its first wait. If it outlived
    // its owner, the next frame would add "frame".
    rt.Destroy(o);
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "stopped with its owner";
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST_F(CoreTest, EventRaisesOnASnapshot) {
    engine::Event<int> ev;
    std::vector<std::string> log;
    // Declared before the first handler, which captures it by reference, and filled in once the
    // second subscription returns its token.
    engine::EventToken second = 0;
    ev.Subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        ev.Unsubscribe(second);  // removed during the raise: must not be heard
        ev.Subscribe([&](int) { log.push_back("added"); });
    });
    second = ev.Subscribe([&](int) { log.push_back("second"); });
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    // The handler added during the first raise is heard now, after "first 2". The one added during
    // this raise has to wait for the next, and unsubscribing the same token again does nothing.
    ev.Raise(2);
    EXPECT_EQ(log.back(), "added");
}

TEST_F(CoreTest, TemplateCopiesResolveReferencesBeforeAwake) {
    auto json = engine::ParseJsonText("t.json", R"({
        "name": "Root", "position": [1, 2, 3],
        "components": [ { "class": "Recorder", "fields": { "tag": "root", "other": "Kid" } } ],
        "children": [ { "name": "Kid", "active": false,
                        "components": [ { "class": "Recorder", "fields": { "tag": "kid" } } ] } ]
    })");
    ASSERT_TRUE(json) << json.error();
    auto t = engine::ObjectTemplate::FromJson(json.take(), "t.json");
    ASSERT_TRUE(t) << t.error();
    // "other" names the child, so the whole tree must exist before references are resolved, and
    // they must be resolved before any Awake. Otherwise the root would log "root.Awake" without
    // "+ref".
    engine::SceneObject* root = t.value()->Instantiate();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake+ref", "root.OnEnable"}))
        << "the inactive child is not awoken yet";
    EXPECT_EQ(root->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(root->GetComponent<Recorder>()->other.Get(),
              root->Find("Kid")->GetComponent<Recorder>());
}

TEST_F(CoreTest, MalformedTemplatesNameTheFileAndPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Broken syntax is reported as line and column: in the first text the 14th character is the
    // brace after the stray comma. Text that parses but has wrong content is reported by its path
    // in the document, such as /children/0/layer.
    const Case cases[] = {
        {R"({"name": "A",})", "t.json:1:14:"},
        {R"({"components": [{"class": "Nope"}]})",
         "t.json: /components/0/class: unknown component class \"Nope\""},
        {R"({"colour": 1})", "t.json: /colour: unknown key"},
        {R"({"children": [{"layer": 40}]})", "t.json: /children/0/layer: expected a layer"},
    };
    for (const Case& c : cases) {
        auto json = engine::ParseJsonText("t.json", c.text);
        std::string error;
        if (!json) {
            error = json.error();
        } else {
            auto t = engine::ObjectTemplate::FromJson(json.take(), "t.json");
            ASSERT_FALSE(t) << c.text;
            error = t.error();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A field of the wrong kind fails the copy and leaves nothing behind.
    auto json = engine::ParseJsonText(
        "t.json", R"({"components": [{"class": "Recorder", "fields": {"speed": "fast"}}]})");
    auto t = engine::ObjectTemplate::FromJson(json.take(), "t.json");
    // The template itself is accepted: a field's kind is only checked when the component reads it,
    // which happens on Instantiate or CheckFields.
    ASSERT_TRUE(t);
    try {
        t.value()->Instantiate();
        FAIL() << "expected a field error";
    } catch (const engine::FieldError& e) {
        EXPECT_STREQ(e.what(),
                     "t.json: /components/0/fields/speed: expected a whole number, found a string");
    }
    // The throw came halfway through building the copy, so what had been created by then must have
    // been removed again.
    EXPECT_EQ(rt.ObjectCount(), 0u);
    // So does a bad value on the root itself, which fails before the root is handed back; its
    // message names the file and the place, and the unawoken check fails the same way.
    auto bad = engine::ParseJsonText("t.json", R"({"name": "a", "position": [0, 6]})");
    auto rootless = engine::ObjectTemplate::FromJson(bad.take(), "t.json");
    ASSERT_TRUE(rootless);
    EXPECT_THROW(rootless.value()->Instantiate(), engine::FieldError);
    EXPECT_EQ(rt.ObjectCount(), 0u);
    // Returns the message as text where Instantiate throws. It must leave no objects behind
    // either, as the count below checks.
    EXPECT_NE(rootless.value()->CheckFields().find("t.json: /position"), std::string::npos);
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

TEST_F(CoreTest, AsyncSceneLoadsCompleteInALaterFrame) {
    rt.Scenes().Register("One", [](engine::Scene&) {
        engine::Runtime::Current().CreateObject("InOne")->AddComponent<Recorder>()->tag = "one";
    });
    rt.Scenes().Register("Two", [](engine::Scene&) {});
    rt.Scenes().LoadScene("One");
    engine::SceneObject* keeper = rt.CreateObject("Keeper");
    // Marks the object to be kept when scenes go; "InOne" has no such mark and disappears with its
    // scene.
    keeper->MarkSurvivesSceneLoads();

    auto op = rt.Scenes().LoadSceneAsync("Two", engine::LoadSceneMode::Additive);
    bool completed = false;
    // Subscribing after the call is early enough because the load does not finish inside it. The
    // first frame only makes progress; the second completes it.
    op->completed.Subscribe([&](engine::AsyncOperation&) { completed = true; });
    EXPECT_FALSE(op->IsDone());
    rt.Frame(kFrame);
    EXPECT_FALSE(completed);
    EXPECT_GT(op->Progress(), 0.0f);
    rt.Frame(kFrame);
    EXPECT_TRUE(completed);
    EXPECT_EQ(rt.Scenes().LoadedScenes().size(), 2u);

    // Moves the active role to "Two" before "One" is unloaded, so the scene that goes is not the
    // active one.
    rt.Scenes().SetActiveScene(rt.Scenes().GetSceneByName("Two"));
    rt.Scenes().UnloadSceneAsync("One");
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_EQ(rt.Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(rt.Scenes().ActiveScene()->Name(), "Two");
    EXPECT_EQ(rt.FindObject("InOne"), nullptr);
    EXPECT_EQ(rt.FindObject("Keeper"), keeper);
}

}  // namespace
