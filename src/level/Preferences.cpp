/*
 * Holds the progress values in memory and mirrors them to the preference store. Instance() hands
 * out the record kept by the current store, or a static fallback when there is none. Getters
 * answer from memory, while the setters go through set(), which changes one field and saves the
 * whole record. Level completion bypasses the fields and goes straight to PlayerPrefs, so nothing
 * here caches it.
 */
#include "level/Preferences.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace {
constexpr int kDefaultLevel = 1, kDefaultLevelUnlock = 1, kDefaultScore = 0, kDefaultRateUs = 1;
constexpr int kDefaultControl = 1, kDefaultSwordSelected = 1, kDefaultSwordUnlock = 0;
}  // namespace

Preferences& Preferences::Instance() {
    auto make = [] {
        // The constructor is private, so std::make_unique could not call it; this lambda can,
        // being inside a member function.
        std::unique_ptr<Preferences> p(new Preferences());
        p->Load();
        return p;
    };
    if (tv::PrefsStore* store = tv::PlayerPrefs::store()) return store->record<Preferences>(make);
    // No store: the defaults, nothing kept. One object, so a reference held across calls stays good.
    static Preferences none;
    // Each call without a store resets the shared object, so a value set through an earlier
    // reference is back at its default after the next Instance().
    none = Preferences();
    none.Load();
    return none;
}

std::string Preferences::CompletionKey(int level) { return "Level" + std::to_string(level); }

bool Preferences::LevelCompleted(int level) { return tv::PlayerPrefs::getInt(CompletionKey(level)) == 1; }

// Does not flush by itself: follow it with PlayerPrefs::save() or a setter of the record, as
// saveposition::awake does after its loop.
void Preferences::SetLevelCompleted(int level, bool completed) {
    tv::PlayerPrefs::setInt(CompletionKey(level), completed ? 1 : 0);
}

void Preferences::Load() {
    using tv::PlayerPrefs;
    _level = PlayerPrefs::getInt("level", kDefaultLevel);
    _levelUnlock = PlayerPrefs::getInt("levelUnlock", kDefaultLevelUnlock);
    _score = PlayerPrefs::getInt("score", kDefaultScore);
    _rateUs = PlayerPrefs::getInt("rateUs", kDefaultRateUs);
    _control = PlayerPrefs::getInt("control", kDefaultControl);
    _SwordSelected = PlayerPrefs::getInt("swordSelected", kDefaultSwordSelected);
    _Sword1Unlock = PlayerPrefs::getInt("sword1Unlock", kDefaultSwordUnlock);
    _Sword2Unlock = PlayerPrefs::getInt("sword2Unlock", kDefaultSwordUnlock);
}

void Preferences::Save() {
    using tv::PlayerPrefs;
    PlayerPrefs::setInt("level", _level);
    PlayerPrefs::setInt("levelUnlock", _levelUnlock);
    PlayerPrefs::setInt("score", _score);
    PlayerPrefs::setInt("rateUs", _rateUs);
    PlayerPrefs::setInt("control", _control);
    PlayerPrefs::setInt("swordSelected", _SwordSelected);
    PlayerPrefs::setInt("sword1Unlock", _Sword1Unlock);
    PlayerPrefs::setInt("sword2Unlock", _Sword2Unlock);
    PlayerPrefs::save();
}

void Preferences::Reset() {
    tv::PlayerPrefs::deleteAll();
    tv::PlayerPrefs::save();
    // The fields still hold the old values once the keys are gone; without this reload the next
    // setter would write them all back.
    Load();
}

// field must be one of this object's own members and must change before Save(), which reads the
// members.
void Preferences::set(int& field, int value) {
    field = value;
    Save();
}

void Preferences::Level(int value) { set(_level, value); }
void Preferences::LevelUnlock(int value) { set(_levelUnlock, value); }
void Preferences::Score(int value) { set(_score, value); }
void Preferences::RateUs(int value) { set(_rateUs, value); }
void Preferences::Control(int value) { set(_control, value); }
void Preferences::SwordSelected(int value) { set(_SwordSelected, value); }
void Preferences::Sword1Unlock(int value) { set(_Sword1Unlock, value); }
void Preferences::Sword2Unlock(int value) { set(_Sword2Unlock, value); }
