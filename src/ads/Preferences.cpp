/*
 * Copies three values between memory and the key-value store: construction loads them, and Save
 * writes all three and flushes.
 */
#include "ads/Preferences.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace AnalyticsTools::Scripts {

Preferences& Preferences::Instance() {
    // The constructor is private, so std::make_unique could not call it; this lambda can, being
    // inside a member.
    auto make = [] { return std::unique_ptr<Preferences>(new Preferences()); };
    if (tv::PrefsStore* store = tv::PlayerPrefs::store()) return store->record<Preferences>(make);
    // No store: the defaults, nothing kept. One object, so a reference held across calls stays good.
    static Preferences none;
    // Each call without a store resets the shared object, so values set through an earlier
    // reference are lost.
    none = Preferences();
    return none;
}

Preferences::Preferences() {
    launch_date = "";
    Load();
}

void Preferences::Load() {
    rewarded_count = tv::PlayerPrefs::getInt("rewarded_count", 0);
    gdpr_accepted = tv::PlayerPrefs::getInt("gdpr_accepted", 0);
    launch_date = tv::PlayerPrefs::getString("launch_date", "");
}

void Preferences::Save() {
    tv::PlayerPrefs::setInt("rewarded_count", rewarded_count);
    tv::PlayerPrefs::setInt("gdpr_accepted", gdpr_accepted);
    tv::PlayerPrefs::setString("launch_date", launch_date);
    tv::PlayerPrefs::save();
}

void Preferences::Reset() {
    tv::PlayerPrefs::deleteAll();
    tv::PlayerPrefs::save();
    Load();
}

void Preferences::RewardedCount(int value) {
    if (value != 0) rewarded_count = value;
}

void Preferences::GdprAccepted(int value) {
    // Save writes the whole record, so a count or launch date still waiting in memory is stored
    // too.
    gdpr_accepted = value;
    Save();
}

}  // namespace AnalyticsTools::Scripts
