// shell/SettingControll.h — the settings screen: game sound on or off, graphics quality
// (0 low, 3 medium, 5 high) and steering by wheel (0) or left/right buttons (any other
// value). The three choices are class-wide, kept in the store under "Sound", "Quality" and
// "Control" ("Set" marks that they were stored once), and applied to the scene by
// defaultSetting: sound sources muted, renderer quality and the shadow light, which steering
// controls show. A stored quality other than 0, 3 or 5 changes nothing. A missing designer
// reference ends the pass at that point.
// A quality picked here is the player's ("QualityChosen"): the renderer never steps it down.
// Until then the level in force is the one the renderer stepped down to ("QualityAuto"),
// kept apart so the player's own "Quality" is never overwritten by it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class Light;
class ReflectionRegistry;
}  // namespace tv
class SoundOnOff;
class QualitySetting;

class SettingControll : public tv::Component {
public:
    // The current choices, shared by every instance for the whole run.
    static int soundI;
    static int quality;
    static int control;

    tv::Ref<SoundOnOff> S;
    tv::Ref<tv::SceneObject> SteeringBtn;
    tv::Ref<tv::SceneObject> Leftbtn;
    tv::Ref<tv::SceneObject> Rightbtn;
    tv::Ref<QualitySetting> Q;
    tv::Ref<tv::SceneObject> SoundOn;
    tv::Ref<tv::SceneObject> SoundOff;
    tv::Ref<tv::SceneObject> QualityLow;
    tv::Ref<tv::SceneObject> Qualitymedium;
    tv::Ref<tv::SceneObject> QualityHigh;
    tv::Ref<tv::Light> DirectionLightwithshadow;
    tv::Ref<tv::Light> DirectionLightwithoutshadow;

    void setSoundI(int value) { soundI = value; }
    void setquality(int value);
    void setccontrol(int value) { control = value; }
    void SoundSave(int value);
    void QaulitySave(int value);
    void ControlSave(int value);
    void saveit();
    void defaultSetting();

    void start() override;

    static constexpr const char* kAutoQualityKey = "QualityAuto";
    static constexpr const char* kQualityChosenKey = "QualityChosen";
    static bool qualityChosen();
    // The level in force: the player's pick, else the automatic one, else the stored default.
    static int qualityInForce();
    // Every settings screen of the running scene shows (and applies) the level in force.
    static void applyStoredQuality(tv::Runtime& rt);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    bool applySound();
    bool applyQuality();
    bool applyControl();
    bool setActive(const tv::Ref<tv::SceneObject>& o, bool on, const char* field);
    bool setLight(const tv::Ref<tv::Light>& light, bool on, const char* field);
    bool missing(const char* field);
};
