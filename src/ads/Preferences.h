// ads/Preferences.h — the ads-and-analytics module's own record: rewarded videos completed,
// whether privacy consent is recorded, and the first-launch date. One record per store,
// owned by the store in force (PrefsStore::record), loaded when first used; without a store
// it holds the defaults and keeps nothing. Only Save() (directly or through
// the GdprAccepted setter) writes it; the other setters change memory only, and their
// callers save. Separate from the progress record (level/Preferences.h) despite the name.
#pragma once
#include <memory>
#include <string>

namespace AnalyticsTools::Scripts {

class Preferences {
public:
    static Preferences& Instance();

    void Load();
    void Save();
    // Deletes every key of the store (not only these three), flushes, reloads.
    void Reset();

    int RewardedCount() const { return rewarded_count; }
    // A 0 is ignored, so a count that would wrap to 0 keeps its old value. Does not save.
    void RewardedCount(int value);
    int GdprAccepted() const { return gdpr_accepted; }
    void GdprAccepted(int value);  // saves
    const std::string& Launch_date() const { return launch_date; }
    void Launch_date(const std::string& value) { launch_date = value; }  // does not save

private:
    Preferences();

    int rewarded_count = 0;
    int gdpr_accepted = 0;
    std::string launch_date;
};

}  // namespace AnalyticsTools::Scripts
