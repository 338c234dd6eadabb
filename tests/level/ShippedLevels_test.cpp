// The shipped gameplay scene, level by level, as the player meets it: every tag that a
// trigger of the level checks is carried by a collider of the thing meant to enter it, so
// no job (and no hazard) waits for an entry that can never come.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ReflectionRegistry.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

std::string levelPath(int n) { return std::string("Levels/Level") + (n < 10 ? "0" : "") + std::to_string(n); }

bool under(const tv::SceneObject& o, const tv::SceneObject& root) {
    for (const tv::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Tags a component checks on whatever enters its object's trigger: its designer-set "Tag"
// and "Tag1", read through the registry so every trigger type is covered, plus the tags the
// code itself fixes.
std::vector<std::string> checkedTags(tv::Runtime& rt, tv::Component& c) {
    std::vector<std::string> tags;
    const tv::TypeInfo* info = rt.registry().find(std::type_index(typeid(c)));
    if (!info || !info->fromComponent) return tags;
    for (const char* field : {"Tag", "Tag1"})
        if (const tv::FieldInfo* f = info->findField(field); f && f->type == "string") {
            const std::string tag = f->write(info->fromComponent(&c)).get<std::string>();
            if (!tag.empty()) tags.push_back(tag);
        }
    static const std::map<std::string, std::vector<std::string>> kFixed = {
        {"water", {"Player"}},          // the hazard fails the level for the machine
        {"TrafficLifter", {"Ground"}},  // a carried car is set down on "Ground"
    };
    if (auto it = kFixed.find(info->name); it != kFixed.end()) tags.insert(tags.end(), it->second.begin(), it->second.end());
    return tags;
}

// Tags only a part of the machine carries, and which part. Any other tag belongs to the
// level's own objects.
struct MachineCarrier {
    const char* part;  // under Machine
    bool solidBody;    // a solid collider of the machine's rigid body
};
const std::map<std::string, MachineCarrier> kMachineTags = {
    {"Player", {"", true}},
    {"Bucket", {"Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket/BucketTrigger", false}},
    {"Loader", {"Loader/Arm/Shape/Plate/Shape/Bucket/LoaderTrigger", false}},
};
// The car lift re-tags what enters it "Un" (so one entry lifts one car); the zones after the
// first wait for that re-tagged part, which carries the first zone's tag when the level opens.
const std::map<std::string, std::string> kRetaggedOnEntry = {{"Un", "Loader"}};

struct GameplayAt {
    tvtest::HeadlessScene s;
    explicit GameplayAt(int level) {
        tvtest::startGameplay(s, {.level = level});
        s.frame();
    }
};

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, EveryCheckedTagIsCarriedByAColliderOfWhatMustEnter) {
    const int n = GetParam();
    GameplayAt run(n);
    tv::Runtime& rt = run.s.rt();
    tv::SceneObject& machine = run.s.object("Machine");
    tv::SceneObject& level = run.s.object(levelPath(n));
    ASSERT_TRUE(level.activeInHierarchy());
    const tv::Rigidbody* machineBody = machine.getComponent<tv::Rigidbody>();
    ASSERT_NE(machineBody, nullptr);
    const tv::CollisionLayers& layers = rt.get<tv::PhysicsSystem>()->layers();

    // Parts that the job switches on in their turn (the next car's zone, a rock's collider)
    // count as they stand in the scene file, active or not.
    std::vector<tv::Collider*> colliders;
    for (auto& o : run.s.scene().objects())
        for (auto& c : o->components())
            if (auto* col = dynamic_cast<tv::Collider*>(c.get())) colliders.push_back(col);

    int checks = 0;
    for (auto& o : run.s.scene().objects()) {
        if (!under(*o, level) && !under(*o, machine)) continue;
        for (auto& c : o->components()) {
            for (const std::string& checked : checkedTags(rt, *c)) {
                ++checks;
                const std::string where = o->path() + " " + c->typeName() + " checks \"" + checked + "\"";
                // The checking component hears entries of its own object's trigger.
                const tv::Collider* trigger = nullptr;
                for (auto& own : o->components())
                    if (auto* col = dynamic_cast<tv::Collider*>(own.get()); col && col->isTrigger()) trigger = col;
                ASSERT_NE(trigger, nullptr) << where << ": no trigger collider on its object";

                auto retag = kRetaggedOnEntry.find(checked);
                const std::string tag = retag != kRetaggedOnEntry.end() ? retag->second : checked;
                auto machineTag = kMachineTags.find(tag);
                const tv::Collider* carrier = nullptr;
                for (tv::Collider* col : colliders) {
                    const tv::SceneObject& owner = col->object();
                    if (owner.tag() != tag || col == trigger) continue;
                    if (!layers.collides(layers.indexOf(col->layer()), layers.indexOf(trigger->layer()))) continue;
                    if (machineTag != kMachineTags.end()) {
                        const MachineCarrier& want = machineTag->second;
                        if (*want.part && &owner != run.s.scene().find(std::string("Machine/") + want.part)) continue;
                        if (want.solidBody && (col->isTrigger() || col->attachedRigidbody() != machineBody)) continue;
                    } else if (!under(owner, level) || under(owner, machine)) {
                        continue;  // a level's job is done on that level's own objects
                    }
                    carrier = col;
                    break;
                }
                EXPECT_NE(carrier, nullptr) << "level " << n << ": " << where << ", which no collider of "
                                            << (machineTag != kMachineTags.end() ? "the machine" : "the level")
                                            << " carries";
            }
        }
    }
    EXPECT_GT(checks, 0) << "level " << n << " has no trigger that checks a tag";
}

// Levels 6 and 10 are walls that count their loose chunks: no trigger of theirs checks a tag.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13));

}  // namespace
