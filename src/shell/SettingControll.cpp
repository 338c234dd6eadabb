/*
 * Keeps the three choices in step between the class-wide variables, the stored preferences and the
 * scene. The setters change the variables, and setquality also the keys that rank the player's
 * pick above the automatic level. saveit then writes all three, flushes them and calls
 * defaultSetting, which reads them back from the store before applying them. The store therefore
 * wins: defaultSetting called after setSoundI(0) without saveit brings back the stored sound
 * choice.
 */
#include "shell/SettingControll.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"
#include "shell/QualitySetting.h"
#include "shell/SoundOnOff.h"

// The same three values stand in the perRun block of registerType, so a changed default has to be
// entered in both places.
int SettingControll::soundI = 1;
int SettingControll::quality = 3;
int SettingControll::control = 1;

namespace {
constexpr int kLow = 0, kMedium = 3, kHigh = 5;
}

void SettingControll::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] {  // the choices a new run starts with
        soundI = 1;
        quality = 3;
        control = 1;
    });
    reg.component<SettingControll>("SettingControll")
        .field("S", &SettingControll::S)
        .field("SteeringBtn", &SettingControll::SteeringBtn)
        .field("Leftbtn", &SettingControll::Leftbtn)
        .field("Rightbtn", &SettingControll::Rightbtn)
        .field("Q", &SettingControll::Q)
        .field("SoundOn", &SettingControll::SoundOn)
        .field("SoundOff", &SettingControll::SoundOff)
        .field("QualityLow", &SettingControll::QualityLow)
        .field("Qualitymedium", &SettingControll::Qualitymedium)
        .field("QualityHigh", &SettingControll::QualityHigh)
        .field("DirectionLightwithshadow", &SettingControll::DirectionLightwithshadow)
        .field("DirectionLightwithoutshadow", &SettingControll::DirectionLightwithoutshadow)
        .op("setSoundI", &SettingControll::setSoundI)
        .op("setquality", &SettingControll::setquality)
        .op("setccontrol", &SettingControll::setccontrol)
        .op("SoundSave", &SettingControll::SoundSave)
        .op("QaulitySave", &SettingControll::QaulitySave)
        .op("ControlSave", &SettingControll::ControlSave)
        .op("saveit", &SettingControll::saveit)
        .op("defaultSetting", &SettingControll::defaultSetting);
}

void SettingControll::start() {
    using tv::PlayerPrefs;
    // The presence of "Set" is what counts, not its value 0. Once it exists, a choice missing from
    // the store reads as 0 and not as the class default: without "Quality" the level becomes 0,
    // not 3.
    if (PlayerPrefs::hasKey("Set")) {
        soundI = PlayerPrefs::getInt("Sound", 0);
        quality = PlayerPrefs::getInt("Quality", 0);
        control = PlayerPrefs::getInt("Control", 0);
    } else {
        PlayerPrefs::setInt("Set", 0);
        PlayerPrefs::setInt("Sound", soundI);
        PlayerPrefs::setInt("Quality", quality);
        PlayerPrefs::setInt("Control", control);
    }
    saveit();
}

bool SettingControll::qualityChosen() { return tv::PlayerPrefs::getInt(kQualityChosenKey, 0) != 0; }

// With "Quality" 5 and "QualityAuto" 3 the result is 3 while "QualityChosen" is 0, and 5 once it
// is set. With no automatic level stored, the stored quality is used either way.
int SettingControll::qualityInForce() {
    const int stored = tv::PlayerPrefs::getInt("Quality", 0);
    return qualityChosen() ? stored : tv::PlayerPrefs::getInt(kAutoQualityKey, stored);
}

void SettingControll::applyStoredQuality(tv::Runtime& rt) {
    for (SettingControll* s : rt.scene().findObjectsOfType<SettingControll>(true)) s->applyQuality();
}

// The level itself is not stored here: "Quality" keeps its old number until saveit runs, and
// qualityInForce called in between returns that number.
void SettingControll::setquality(int value) {
    quality = value;
    tv::PlayerPrefs::setInt(kQualityChosenKey, 1);
    tv::PlayerPrefs::deleteKey(kAutoQualityKey);
    if (tv::RenderSystem* render = runtime().get<tv::RenderSystem>()) render->setAutoQuality(false);
}

void SettingControll::SoundSave(int value) { tv::PlayerPrefs::setInt("Sound", value); }
void SettingControll::QaulitySave(int value) { tv::PlayerPrefs::setInt("Quality", value); }
void SettingControll::ControlSave(int value) { tv::PlayerPrefs::setInt("Control", value); }

void SettingControll::saveit() {
    SoundSave(soundI);
    QaulitySave(quality);
    ControlSave(control);
    // A choice is on disk at once: a crash or a killed window must not bring the old one back.
    tv::PlayerPrefs::save();
    defaultSetting();
}

void SettingControll::defaultSetting() {
    // Each step needs the one before it to have found its references.
    applySound() && applyQuality() && applyControl();
}

// The result is false in every case, so a caller can log the gap and end its && chain in one
// return statement.
bool SettingControll::missing(const char* field) {
    tv::Log::warning("SettingControll " + object().path() + ": " + field + " is not set");
    return false;
}

bool SettingControll::setActive(const tv::Ref<tv::SceneObject>& o, bool on, const char* field) {
    if (!o) return missing(field);
    o->setActive(on);
    return true;
}

bool SettingControll::setLight(const tv::Ref<tv::Light>& light, bool on, const char* field) {
    if (!light) return missing(field);
    // Switches the whole object that carries the light, not just the light component.
    light->object().setActive(on);
    return true;
}

// The sources are switched before the indicators: if SoundOn is missing, the sound has already
// changed, but defaultSetting goes no further.
bool SettingControll::applySound() {
    soundI = tv::PlayerPrefs::getInt("Sound", 0);
    if (!S) return missing("S");
    const bool on = soundI != 0;
    if (on) S->onIt();
    else S->offIt();
    return setActive(SoundOn, on, "SoundOn") && setActive(SoundOff, !on, "SoundOff");
}

bool SettingControll::applyQuality() {
    // Takes the stored number, not the level in force, so that a later saveit writes back the
    // player's value and not the automatic one.
    quality = tv::PlayerPrefs::getInt("Quality", 0);
    const int level = qualityInForce();
    if (level != kLow && level != kMedium && level != kHigh) return true;  // not a preset: leave the scene as set
    const bool high = level == kHigh;
    // Both steps are only defined here and run below. Level 3 sets the indicators to off, on, off.
    // At level 0 a missing indicator also keeps Q from switching, because the indicators come
    // first there.
    auto indicators = [&] {
        return setActive(QualityLow, level == kLow, "QualityLow") &&
               setActive(Qualitymedium, level == kMedium, "Qualitymedium") &&
               setActive(QualityHigh, high, "QualityHigh");
    };
    auto changeQuality = [&] {
        if (!Q) return missing("Q");
        Q->changeQuality(level);
        return true;
    };
    // Low shows its indicator before switching; the others switch first.
    const bool ok = level == kLow ? indicators() && changeQuality() : changeQuality() && indicators();
    // The lights change only after the switch and the indicators have succeeded. Level 5 turns the
    // shadow light on and the plain one off; 0 and 3 do the reverse.
    return ok && setLight(DirectionLightwithshadow, high, "DirectionLightwithshadow") &&
           setLight(DirectionLightwithoutshadow, !high, "DirectionLightwithoutshadow");
}

bool SettingControll::applyControl() {
    control = tv::PlayerPrefs::getInt("Control", 0);
    const bool buttons = control != 0;
    return setActive(SteeringBtn, !buttons, "SteeringBtn") && setActive(Leftbtn, buttons, "Leftbtn") &&
           setActive(Rightbtn, buttons, "Rightbtn");
}
