// services/ServiceConfig.h — the settings of the outside services, read from one JSON file
// (content/config.json, or --config FILE): the ad SDK key, the ad unit ids, the store and
// privacy addresses, the "editor" switch, and how the local services behave (ad latency, fill
// rate, error codes, seed…). A bad file gives one error naming the file and the field; it
// never half-loads. Keys and ids are secrets: nothing here logs them, and neither may callers.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace tv {

// How the simulated ad network behaves. Times are real seconds (an ad is not game time).
struct AdNetworkSim {
    float sdkInitDelay = 0.5f;        // seconds from initialise to the SDK-initialised event
    int consentDialogState = 2;       // reported at start: 0 unknown, 1 consent applies, 2 does not
    float loadLatency = 2.0f;         // seconds from a load request to loaded / load failed
    float fillRate = 0.9f;            // chance 0..1 that a load fills
    std::vector<int> errorCodes{204}; // codes of failed loads, picked at random
    float displayFailureRate = 0.0f;  // chance 0..1 that showing a ready ad fails
    int displayErrorCode = -4205;     // code of a failed display
    float interstitialSeconds = 3.0f; // an interstitial's close button waits this long
    float rewardedSeconds = 5.0f;     // a rewarded video must play this long to reward
    unsigned seed = 1;                // the random source: the same seed repeats a run
};

struct ServiceConfig {
    std::string adSdkKey;              // 86 letters, digits, '-' or '_'
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string publisherStoreUrl;     // https
    std::string gameStoreUrl;          // https
    std::string privacyPolicyUrl;      // https
    bool editor = false;               // plays the role of running inside the editor
    float socialInitDelay = 0.3f;      // seconds until the social SDK reports itself initialised
    int analyticsDependencyStatus = 0; // what the analytics SDK's dependency check yields (0 = available)
    AdNetworkSim adNetwork;
};

constexpr size_t kAdSdkKeyLength = 86;

// Reads (at most kMaxReadBytes) and checks the file. The error text is "FILE: field: what is wrong".
Result<ServiceConfig> loadServiceConfig(const std::string& path);
// The same from the file's text; `source` names it in errors.
Result<ServiceConfig> parseServiceConfigText(const std::string& text, const std::string& source);
// The same from parsed JSON; `source` names it in errors.
Result<ServiceConfig> parseServiceConfig(const nlohmann::json& doc, const std::string& source);

}  // namespace tv
