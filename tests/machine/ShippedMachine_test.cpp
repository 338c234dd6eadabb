// The shipped machine in the shipped gameplay scene: the angles other components store into
// the rear arm's joints stay inside the joints' limits (else the next key press snaps the
// joint across its range), and the bucket and extension chords move their joints the way
// their buttons say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "level/updateHand.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/input/HoldButton.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"
#include "tasks/earthworks/dighole.h"
#include "tasks/earthworks/digholepipe.h"
#include "tasks/earthworks/housedighole.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr const char* kBucketTrigger = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket/BucketTrigger";

struct Gameplay {
    tvtest::HeadlessScene s;
    explicit Gameplay(int level) {
        tvtest::startGameplay(s, {.level = level, .seed = [](tv::PrefsStore& p) { p.setInt("id", 1); }});
    }
    RearArron& arm() { return s.get<RearArron>("Machine/Backhoe"); }
    tv::Collider& collider(const std::string& path) {
        tv::Collider* c = s.object(path).getComponent<tv::Collider>();
        if (!c) throw std::runtime_error("no collider on " + path);
        return *c;
    }
};

// ---- every stored angle inside its joint's limits ------------------------------------------

struct JointView {
    const char* name;
    glm::vec3 RearArron::*stored;
    float RearArron::*min;
    float RearArron::*max;
    int axis;
};

std::vector<JointView> jointsOf(const RearArron& a) {
    return {{"Arrow1", &RearArron::myRotation_Arrow1, &RearArron::minValue_Arrow1, &RearArron::maxValue_Arrow1,
             static_cast<int>(a.myRotAxis_Arrow1)},
            {"Arrow2", &RearArron::myRotation_Arrow2, &RearArron::minValue_Arrow2, &RearArron::maxValue_Arrow2,
             static_cast<int>(a.myRotAxis_Arrow2)},
            {"Arrow3", &RearArron::myRotation_Arrow3, &RearArron::minValue_Arrow3, &RearArron::maxValue_Arrow3,
             static_cast<int>(a.myRotAxis_Arrow3)},
            {"Arrow4", &RearArron::myRotation_Arrow4, &RearArron::minValue_Arrow4, &RearArron::maxValue_Arrow4,
             static_cast<int>(a.myRotAxis_Arrow4)}};
}

// Euler angles come back in [0, 360): an angle counts as inside when it or the same angle one
// turn up or down lies within the limits, as the controller reads it before a step.
bool insideLimits(float angle, float min, float max) {
    for (float turn : {0.0f, 360.0f, -360.0f})
        if (angle + turn >= min - 1e-3f && angle + turn <= max + 1e-3f) return true;
    return false;
}

// Watches every value a writer leaves in the stored triples, frame by frame.
struct StoredAngles {
    struct Seen {
        std::string joint;
        float angle;
    };
    std::vector<Seen> seen;
    glm::vec3 last[4];
    bool started = false;
    void look(RearArron& a) {
        const auto joints = jointsOf(a);
        for (size_t i = 0; i < joints.size(); ++i) {
            const glm::vec3 v = a.*joints[i].stored;
            if (!started || v != last[i]) seen.push_back({joints[i].name, v[joints[i].axis]});
            last[i] = v;
        }
        started = true;
    }
};

struct Writer {
    const char* name;
    int level;
    // Makes the writer write, stepping the game through `frame` (which samples the angles).
    std::function<void(Gameplay&, const std::function<void(float seconds)>& run)> act;
};

// A dig on the level's first spot, then a dump at its partner: the jobs' own sequences, from
// the entries their triggers would report. (The stones' dig and dump store no angles.)
template <class Dig>
Writer digAndDump(const char* name, int level, std::string spot, std::string dump) {
    return {name, level, [spot, dump](Gameplay& g, const std::function<void(float)>& run) {
                Dig* dig = g.s.scene().findObjectOfType<Dig>();
                ASSERT_NE(dig, nullptr);
                static_cast<tv::Component*>(dig)->onTriggerEnter(g.collider(spot));
                run(7);
                for (auto& c : g.s.object(dump).components()) c->onTriggerEnter(g.collider(kBucketTrigger));
                run(9);
            }};
}

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class StoredAngle : public ::testing::TestWithParam<Writer> {};

TEST_P(StoredAngle, LiesInsideItsJointsLimits) {
    const Writer& w = GetParam();
    Gameplay g(w.level);
    RearArron& arm = g.arm();
    StoredAngles angles;
    angles.look(arm);  // what the controller captured from the prefab when it started
    // Marked so that a write of the angle already there still shows.
    const glm::vec3 kUnwritten{1234.5f};
    for (const auto& j : jointsOf(arm)) arm.*j.stored = kUnwritten;
    angles.look(arm);
    const size_t beforeWriter = angles.seen.size();
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            g.s.frame(kDt);
            angles.look(arm);
        }
    };
    w.act(g, run);
    ASSERT_GT(angles.seen.size(), beforeWriter) << w.name << " stored nothing";
    const auto joints = jointsOf(arm);
    for (const auto& s : angles.seen)
        for (const auto& j : joints)
            if (s.joint == j.name && s.angle != kUnwritten.x)
                EXPECT_TRUE(insideLimits(s.angle, arm.*j.min, arm.*j.max))
                    << w.name << " stores " << s.angle << " into " << j.name << ", limits [" << arm.*j.min << ", "
                    << arm.*j.max << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StoredAngle,
    ::testing::Values(
        Writer{"updateHand zero", 3, [](Gameplay& g, auto& run) {
                   g.s.get<updateHand>("Machine").zero = true;
                   run(0.2f);
               }},
        Writer{"updateHand right", 3, [](Gameplay& g, auto& run) {
                   g.s.get<updateHand>("Machine").right = true;
                   run(0.2f);
               }},
        Writer{"updateHand setmyRotation_Arrow4", 3, [](Gameplay& g, auto& run) {
                   g.s.get<updateHand>("Machine").setmyRotation_Arrow4();
                   run(0.2f);
               }},
        Writer{"tree clearing", 2, [](Gameplay& g, auto& run) {
                   for (auto& c : g.s.object("Levels/Level02/Job/Trees/Tree1/Trigger").components())
                       c->onTriggerEnter(g.collider("Machine/Loader/Arm/Shape/Plate/Shape/Bucket/LoaderTrigger"));
                   run(25);
               }},
        digAndDump<dighole>("dighole + Placedirt", 1, "Levels/Level01/Job/DigSpots/Spot1", "Levels/Level01/Job/DumpSite"),
        digAndDump<digholepipe>("digholepipe + placedirtpipe", 4, "Levels/Level04/Job/Trench/Spot1",
                                "Levels/Level04/Job/SpoilHeap"),
        digAndDump<housedighole>("housedighole + placehousedirt", 13, "Levels/Level13/Job/Foundation/Spot1",
                                 "Levels/Level13/Job/Skip")),
    [](const auto& info) {
        std::string n;
        for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// ---- the bucket and extension chords -------------------------------------------------------

// The touch buttons that hold a joint's enable key and one of its direction keys, pressed
// with a finger for a while; each must move the joint the way its label says. Measured in
// the machine's own frame (+z ahead; the rear arm works behind the machine).
glm::vec3 inMachine(Gameplay& g, const std::string& path) {
    return g.s.object("Machine").transform().inverseTransformPoint(g.s.object(path).transform().position());
}

std::string textOf(tv::SceneObject& o) {
    if (auto* t = o.getComponent<tv::UiText>()) return t->text;
    for (tv::SceneObject* c : o.children())
        if (std::string l = textOf(*c); !l.empty()) return l;
    return "";
}

// What a button promises: its text, or for an icon button its name ("BucketCurl"), upper-cased.
std::string labelOf(tv::SceneObject& o) {
    std::string label = textOf(o);
    if (label.empty()) label = o.name();
    for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return label;
}

struct ChordCase {
    const char* joint;
    int RearArron::*enable;
    int RearArron::*forward;
    int RearArron::*back;
    std::function<float(Gameplay&)> measure;
    std::vector<std::string> growWords, shrinkWords;  // labels that promise a larger / smaller measure
    float minChange;                                   // in 0.5 s of holding
};

void PrintTo(const ChordCase& c, std::ostream* os) { *os << c.joint; }

class RearChord : public ::testing::TestWithParam<ChordCase> {};

constexpr const char* kArm = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3";

TEST_P(RearChord, EachButtonMovesTheJointTheWayItsLabelSays) {
    const ChordCase& c = GetParam();
    Gameplay g(3);
    g.s.runSeconds(2.5f, kDt);  // the cover has gone and takes no more touches
    RearArron& a = g.arm();
    auto& ui = *tv::UiSystem::of(g.s.rt());
    g.s.get<tv::TabGroup>("Canvas/HUD/GamePlay/Controls").Select(1);  // the DIG set
    g.s.frame(kDt);
    int pressed = 0;
    // The growing direction first: a joint may start at the end of its travel the other way.
    auto buttons = g.s.scene().findObjectsOfType<tv::HoldButton>();
    auto promisesGrowth = [&](tv::HoldButton* b) {
        const std::string l = labelOf(b->object());
        return std::any_of(c.growWords.begin(), c.growWords.end(), [&](const std::string& w) { return l.find(w) != std::string::npos; });
    };
    std::stable_partition(buttons.begin(), buttons.end(), promisesGrowth);
    for (tv::HoldButton* b : buttons) {
        auto holds = [&](int k) { return std::find(b->keys.begin(), b->keys.end(), k) != b->keys.end(); };
        if (!holds(a.*c.enable) || !(holds(a.*c.forward) || holds(a.*c.back))) continue;
        const std::string label = labelOf(b->object());
        auto says = [&](const std::vector<std::string>& words) {
            return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return label.find(w) != std::string::npos; });
        };
        ASSERT_TRUE(says(c.growWords) || says(c.shrinkWords))
            << b->object().path() << " holds the " << c.joint << " chord but its label \"" << label << "\" says no way";
        const float before = c.measure(g);
        const glm::vec2 at = ui.windowPointOf(b->object());
        ui.inject({tv::PointerPhase::Down, 7, at.x, at.y});
        g.s.runSeconds(0.5f, kDt);
        ASSERT_TRUE(b->held()) << b->object().path() << " is not pressed where it is drawn";
        ui.inject({tv::PointerPhase::Up, 7, at.x, at.y});
        g.s.runSeconds(0.1f, kDt);
        const float change = c.measure(g) - before;
        if (says(c.growWords))
            EXPECT_GT(change, c.minChange) << b->object().path() << " (" << label << ")";
        else
            EXPECT_LT(change, -c.minChange) << b->object().path() << " (" << label << ")";
        ++pressed;
    }
    EXPECT_EQ(pressed, 2) << "buttons holding the " << c.joint << " chords";
}

INSTANTIATE_TEST_SUITE_P(
    Joints, RearChord,
    ::testing::Values(
        // The teeth's bearing round the bucket's pivot in the machine's side view: larger is
        // further round toward the machine, curled in.
        ChordCase{"bucket (Arrow4)", &RearArron::KeyAB_Arrow4, &RearArron::KeyFOR_Arrow4, &RearArron::KeyBAK_Arrow4,
                  [](Gameplay& g) {
                      const glm::vec3 d = inMachine(g, std::string(kArm) + "/arrow5/Arrow4/Bracket/Bucket/Tooth1") -
                                          inMachine(g, std::string(kArm) + "/arrow5/Arrow4");
                      return glm::degrees(std::atan2(d.z, -d.y));
                  },
                  {"CURL", "CLOSE", "DIG"}, {"OPEN", "DUMP"}, 5.0f},
        // The stick's reach: from the elbow's pivot to the bucket's.
        ChordCase{"extension (arrow5)", &RearArron::KeyAB_Arrow5, &RearArron::KeyFOR_Arrow5, &RearArron::KeyBAK_Arrow5,
                  [](Gameplay& g) { return glm::distance(inMachine(g, std::string(kArm) + "/arrow5/Arrow4"), inMachine(g, kArm)); },
                  {"OUT"}, {"IN", "RETRACT"}, 0.05f}));

}  // namespace
