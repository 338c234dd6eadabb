// The work view and the see-through occluders in the shipped gameplay scene, through the real
// key (P), the HUD's WORK VIEW button and the DIG / LOAD tabs.
#include "machine/WorkView.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "level/Preferences.h"
#include "machine/CameraOrbitEx.h"
#include "machine/SeeThrough.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"
#include "support/MachineBot.h"

namespace {

constexpr const char* kRearBucket = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket";
constexpr const char* kRearInside = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket/BucketTrigger";
constexpr const char* kFrontBucket = "Machine/Loader/Arm/Shape/Plate/Shape/Bucket";
constexpr const char* kFrontInside = "Machine/Loader/Arm/Shape/Plate/Shape/Bucket/LoaderTrigger";
constexpr const char* kControls = "Canvas/HUD/GamePlay/Controls";
constexpr int kP = 112;
const glm::vec2 kScreen{1920, 1080};

struct Level1 {
    ewtest::GameplayLevel g{1};
    tvtest::HeadlessScene& s = g.s;
    Level1() {
        tv::UiSystem::install(s.rt());
        s.runSeconds(2.5);  // past the start cover
    }
    WorkView& view() { return s.get<WorkView>("CameraRig"); }
    tv::Camera& camera() { return s.get<tv::Camera>("CameraRig"); }
    glm::vec3 at(const char* path) { return s.object(path).transform().position(); }
    void press(int key) {
        s.holdKey(key);
        s.frame();
        s.holdKey(key, false);
        s.frame();
    }
    void selectPage(int page) {
        s.get<tv::TabGroup>(kControls).Select(page);
        s.frame();
    }
    // The point on screen, and whether any opaque mesh other than `own`'s lies on the sight line.
    bool seenClearly(const char* point, const char* own) {
        const glm::vec3 p = camera().worldToScreenPoint(at(point), kScreen);
        EXPECT_GT(p.z, 0) << point;
        EXPECT_GT(p.x, 0.1f * kScreen.x) << point;
        EXPECT_LT(p.x, 0.9f * kScreen.x) << point;
        EXPECT_GT(p.y, 0.1f * kScreen.y) << point;
        EXPECT_LT(p.y, 0.9f * kScreen.y) << point;
        const glm::vec3 eye = s.object("CameraRig").transform().position();
        const glm::vec3 target = at(point);
        const glm::vec3 nearTarget = target + glm::normalize(eye - target) * 0.35f;
        const tv::SceneObject& ownObject = s.object(own);
        bool clear = true;
        for (tv::MeshRenderer* r : s.scene().findObjectsOfType<tv::MeshRenderer>()) {
            if (!r->enabled() || r->material.color.a < 0.99f) continue;
            if (&r->object() == &ownObject || r->object().isDescendantOf(&ownObject)) continue;
            if (SeeThrough::segmentHits(*r, eye, nearTarget)) {
                ADD_FAILURE() << r->object().path() << " covers " << point;
                clear = false;
            }
        }
        return clear;
    }
};

TEST(WorkView, PLooksAtTheRearBucketOverTheArmAndOffThePlayerGetsTheOrbitBack) {
    Level1 l;
    l.selectPage(1);  // DIG
    const glm::vec3 orbitEye = l.s.object("CameraRig").transform().position();
    l.press(kP);
    ASSERT_TRUE(l.view().on());
    l.s.runSeconds(1.5);
    EXPECT_TRUE(l.seenClearly(kRearInside, kRearBucket));
    // Above the machine and nearer the bucket than the orbit was.
    const glm::vec3 eye = l.s.object("CameraRig").transform().position();
    EXPECT_GT(eye.y, l.at("Machine").y + 3.5f);
    EXPECT_LT(glm::distance(eye, l.at(kRearBucket)), glm::distance(orbitEye, l.at(kRearBucket)));

    // The bucket stays in view while the arm works (boom down, then stick out).
    ewtest::MachineBot bot(l.s);
    const glm::vec3 low = l.at(kRearInside) + glm::vec3(0, -1.5f, 0);
    bot.reach(low, [&] { return l.at(kRearInside).y < low.y + 0.3f; }, 6);
    l.s.runSeconds(1);
    EXPECT_TRUE(l.seenClearly(kRearInside, kRearBucket));

    l.press(kP);
    EXPECT_FALSE(l.view().on());
    l.s.frame();
    EXPECT_NEAR(glm::distance(l.s.object("CameraRig").transform().position(), l.at("Machine/CameraTarget")),
                l.s.get<CameraOrbitEx>("CameraRig").distance, 0.5f);
}

// In the work view the level's markers are in the middle of the picture; none sits on the
// bucket or on its readout, even one whose target lies right behind the bucket.
// Folded in close under the boom or stretched far out behind: the bucket is on screen with
// nothing opaque before it (from over the cab a folded bucket hid under the boom and the roof).
TEST(WorkView, TheBucketStaysInSightFoldedAndStretched) {
    const struct {
        const char* pose;
        std::vector<int> keys;  // held with left Ctrl, as the DIG keys are
    } poses[] = {{"folded", {'h', 't'}}, {"stretched", {'y', 'i', 'g'}}, {"folded and swung", {'h', 't', 'r'}}};
    for (const auto& p : poses) {
        Level1 l;
        auto& ui = *tv::UiSystem::of(l.s.rt());
        ui.setScreenSize({1920, 1080});
        l.selectPage(1);
        l.press(kP);
        l.s.holdKey(tv::keys::kLeftCtrl);
        for (int k : p.keys) l.s.holdKey(k);
        l.s.runSeconds(5);
        for (int k : p.keys) l.s.holdKey(k, false);
        l.s.holdKey(tv::keys::kLeftCtrl, false);
        l.s.runSeconds(1.5);
        SCOPED_TRACE(p.pose);
        EXPECT_TRUE(l.seenClearly(kRearInside, kRearBucket));
        // Above the middle of the picture, where no button of the arm's set lies over it.
        const glm::vec3 on = l.camera().worldToScreenPoint(l.at(kRearInside), kScreen);
        EXPECT_LT(on.y, 0.5f * kScreen.y);
        const glm::vec2 b{on.x, kScreen.y - on.y};  // rects use a bottom-left origin
        for (tv::UiImage* image : l.s.scene().findObjectsOfType<tv::UiImage>()) {
            const auto* rect = image->object().getComponent<tv::UiRect>();
            if (!rect || !image->object().activeInHierarchy() || image->color.a < 0.05f) continue;
            const glm::vec2 lo = rect->screenPoint({0, 0}), hi = rect->screenPoint({1, 1});
            EXPECT_FALSE(b.x > lo.x && b.x < hi.x && b.y > lo.y && b.y < hi.y) << image->object().path() << " lies over the bucket";
        }
    }
}

TEST(WorkView, NoMarkerSitsOnTheBucketOrItsReadout) {
    Level1 l;
    auto& ui = *tv::UiSystem::of(l.s.rt());
    ui.setScreenSize({1920, 1080});
    l.selectPage(1);
    l.press(kP);
    ewtest::MachineBot bot(l.s);
    // Hold an arm control so the readout shows, and put the job's markers up.
    bot.reach(l.at(kRearInside) + glm::vec3(0, -0.6f, 0), [] { return false; }, 0.5f);
    l.s.get<tv::ScreenMarker>("Levels/Level01/Job/DumpSite/Marker").Show();
    l.s.get<tv::ScreenMarker>("Levels/Level01/Target").Show();
    l.s.runSeconds(1.2);
    // The worst case: a target right behind the bucket, as when the bucket is over the pad.
    auto& dump = l.s.get<tv::ScreenMarker>("Levels/Level01/Job/DumpSite/Marker");
    dump.transform().setPosition(l.at(kRearInside) - dump.offset);
    l.s.frame();
    ui.buildOverlay();
    const glm::vec3 bucket = l.camera().worldToScreenPoint(l.at(kRearInside), glm::vec2(ui.screenSize()));
    const glm::vec2 b{bucket.x, 1080 - bucket.y};  // markers use a bottom-left origin
    for (const char* path : {"Levels/Level01/Job/DumpSite/Marker", "Levels/Level01/Target"}) {
        const tv::MarkerPlacement& pl = l.s.get<tv::ScreenMarker>(path).placement();
        const bool onBucket = b.x > pl.boundsMin.x && b.x < pl.boundsMax.x && b.y > pl.boundsMin.y && b.y < pl.boundsMax.y;
        EXPECT_FALSE(onBucket) << path;
        auto* panel = l.s.object("Site/BucketAim/Readout/Panel").getComponent<tv::UiRect>();
        if (l.s.object("Site/BucketAim/Readout/Panel").activeInHierarchy()) {
            const glm::vec2 lo = panel->screenPoint({0, 0}), hi = panel->screenPoint({1, 1});
            const bool overReadout = pl.boundsMin.x < hi.x && lo.x < pl.boundsMax.x && pl.boundsMin.y < hi.y && lo.y < pl.boundsMax.y;
            EXPECT_FALSE(overReadout) << path;
        }
    }
}

TEST(WorkView, TheLoadPageLooksOverTheLoaderAtItsBucket) {
    Level1 l;
    l.selectPage(2);  // LOAD
    ASSERT_TRUE(tv::UiSystem::of(l.s.rt())->tap(l.s.object(std::string(kControls) + "/Camera/WorkView")));
    l.s.frame();
    ASSERT_TRUE(l.view().on());
    EXPECT_TRUE(l.view().lookingFront());
    EXPECT_EQ(l.s.get<tv::UiImage>(std::string(kControls) + "/Camera/WorkView").color, l.view().onColor);
    l.s.runSeconds(1.5);
    EXPECT_TRUE(l.seenClearly(kFrontInside, kFrontBucket));
    // Over the front of the machine, looking forward and down, not back at the arm.
    const glm::vec3 ahead = l.s.object("Machine").transform().forward();
    const glm::vec3 look = l.s.object("CameraRig").transform().forward();
    EXPECT_GT(glm::dot(look, ahead), 0.05f);
    EXPECT_LT(look.y, -0.5f);
    EXPECT_GT(glm::dot(l.s.object("CameraRig").transform().position() - l.at("Machine"), ahead), 1.0f);
}

TEST(WorkView, OpeningDigOrLoadOffersTheViewForAFewSeconds) {
    Level1 l;
    tv::SceneObject& offer = l.s.object(std::string(kControls) + "/Camera/WorkViewOffer");
    EXPECT_FALSE(offer.activeSelf());
    l.selectPage(1);
    EXPECT_TRUE(offer.activeSelf());
    l.s.runSeconds(l.view().offerSeconds + 0.2f);
    EXPECT_FALSE(offer.activeSelf());
    l.selectPage(0);
    EXPECT_FALSE(offer.activeSelf());  // DRIVE does not offer it
    l.selectPage(2);
    EXPECT_TRUE(offer.activeSelf());
    l.press(kP);  // taking the offer closes it
    EXPECT_FALSE(offer.activeSelf());
}

// A lamp post between the camera and the machine goes see-through, whole, while it is in the
// way, and comes back as it was; the machine and the ground never fade.
TEST(SeeThrough, APropInTheWayFadesWholeAndComesBackAfter) {
    Level1 l;
    l.s.get<CameraOrbitEx>("CameraRig").setEnabled(false);  // the test places the camera
    auto& see = l.s.get<SeeThrough>("CameraRig");
    auto& pole = l.s.get<tv::MeshRenderer>("Site/Lamp0/Pole");
    auto& head = l.s.get<tv::MeshRenderer>("Site/Lamp0/Head");
    auto& otherLamp = l.s.get<tv::MeshRenderer>("Site/Lamp1/Pole");
    const float ownAlpha = pole.material.color.a;
    const glm::vec3 target = l.at("Machine/CameraTarget");
    const glm::vec3 through = pole.object().transform().position();
    tv::SceneObject& rig = l.s.object("CameraRig");

    rig.transform().setPosition(target + (through - target) * 1.6f);
    rig.transform().lookAt(target);
    l.s.frame();
    EXPECT_TRUE(see.faded(pole));
    EXPECT_LT(pole.material.color.a, 0.5f);
    EXPECT_LT(head.material.color.a, 0.5f) << "the lamp fades whole";
    EXPECT_EQ(otherLamp.material.color.a, ownAlpha);
    for (tv::MeshRenderer* r : l.s.scene().findObjectsOfType<tv::MeshRenderer>())
        if (r->object().isDescendantOf(&l.s.object("Machine")) || r->object().name() == "Ground")
            EXPECT_FALSE(see.faded(*r)) << r->object().path();

    // Out of the way: straight above the machine.
    rig.transform().setPosition(target + glm::vec3(0, 12, 0));
    rig.transform().lookAt(target);
    l.s.frame();
    EXPECT_FALSE(see.faded(pole));
    EXPECT_EQ(pole.material.color.a, ownAlpha);
    EXPECT_EQ(head.material.color.a, ownAlpha);
}

TEST(SeeThrough, ASegmentMeetsATurnedBoxOnlyWhereTheBoxIs) {
    const glm::vec3 lo{-0.5f}, hi{0.5f};
    const struct {
        glm::vec3 a, b;
        bool hits;
    } cases[] = {{{-2, 0, 0}, {2, 0, 0}, true},    {{-2, 0.6f, 0}, {2, 0.6f, 0}, false}, {{-2, 0, 0}, {-0.6f, 0, 0}, false},
                 {{0, 0, 0}, {0, 0, 0}, true},     {{1, 1, 1}, {2, 2, 2}, false},       {{-1, -1, -1}, {1, 1, 1}, true},
                 {{0.4f, 3, 0}, {0.4f, -3, 0}, true}};
    for (const auto& c : cases) EXPECT_EQ(SeeThrough::segmentHitsBox(c.a, c.b, lo, hi), c.hits) << c.a.x << "," << c.a.y;
}

}  // namespace
