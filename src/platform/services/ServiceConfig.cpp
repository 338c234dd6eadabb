/*
 * Reads the service settings from JSON and returns either a fully checked ServiceConfig or one
 * error text. loadServiceConfig reads the file, parseServiceConfigText parses it, and
 * parseServiceConfig does the checking. There, a FieldReader per JSON object copies fields over
 * the defaults and holds the first problem it meets, after which its readers do nothing. Checks on
 * the values themselves, such as the key's characters and the https addresses, follow once the
 * fields have the right types.
 */
#include "platform/services/ServiceConfig.h"

#include <climits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedRead.h"

namespace tv {

namespace {

using json = nlohmann::json;

// Reads one object's fields by name; the first problem wins and names the field.
class FieldReader {
public:
    // Keeps a reference to obj, which must outlive the reader. The prefix leads the field name in
    // messages, as in "ad_network.fill_rate: must be between 0 and 1".
    FieldReader(const json& obj, std::string prefix) : obj_(obj), prefix_(std::move(prefix)) {}

    void text(const char* name, std::string& out, bool required = true) {
        const json* v = take(name, required);
        if (!v) return;
        if (!v->is_string()) return bad(name, "expected text, got " + kind(*v));
        out = v->get<std::string>();
    }
    // A missing optional field leaves out untouched, so the default set by the caller stands; the
    // same goes for the numbers and lists below.
    void flag(const char* name, bool& out) {
        const json* v = take(name, false);
        if (!v) return;
        if (!v->is_boolean()) return bad(name, "expected true or false, got " + kind(*v));
        out = v->get<bool>();
    }
    void integer(const char* name, int& out, int lo, int hi) {
        const json* v = take(name, false);
        if (!v) return;
        // Also true for unsigned values, but not for 3.0, which JSON parsing stores as a float.
        if (!v->is_number_integer()) return bad(name, "expected integer, got " + kind(*v));
        // Above the signed range a number would wrap round into it.
        long long n = v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(hi)
                          ? static_cast<long long>(hi) + 1
                          : v->get<long long>();
        // With hi at 2, an input of 18446744073709551615 has become 3 by now and is refused.
        if (n < lo || n > hi) return bad(name, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        out = static_cast<int>(n);
    }
    void number(const char* name, float& out, float lo, float hi) {
        const json* v = take(name, false);
        if (!v) return;
        if (!v->is_number()) return bad(name, "expected number, got " + kind(*v));
        double d = v->get<double>();
        // Written as a negated test so that NaN is refused as well.
        if (!(d >= lo && d <= hi)) return bad(name, "must be between " + trim(lo) + " and " + trim(hi));
        out = static_cast<float>(d);
    }
    void integers(const char* name, std::vector<int>& out) {
        const json* v = take(name, false);
        if (!v) return;
        // An empty list is refused because the ad network picks a code with a remainder by the
        // list's size.
        if (!v->is_array() || v->empty()) return bad(name, "expected a non-empty list of integers");
        // Collected apart, so a bad element leaves out as it was.
        std::vector<int> codes;
        for (auto& e : *v) {
            if (!e.is_number_integer()) return bad(name, "expected a non-empty list of integers");
            // An unsigned value above INT_MAX becomes LLONG_MAX, which the range check then
            // refuses.
            long long code = e.is_number_unsigned() && e.get<unsigned long long>() > INT_MAX ? LLONG_MAX : e.get<long long>();
            if (code < INT_MIN || code > INT_MAX) return bad(name, "expected a non-empty list of integers");
            codes.push_back(static_cast<int>(code));
        }
        out = std::move(codes);
    }
    const json* object(const char* name) {
        const json* v = take(name, false);
        if (v && !v->is_object()) {
            bad(name, "expected object, got " + kind(*v));
            return nullptr;
        }
        return v;
    }
    // Unknown fields are typos more often than not: refuse them.
    void noOthers() {
        // Fields count as known once a reader has asked for them, present or not, so this must
        // come after all the reads.
        if (!error_.empty()) return;
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!seen_.count(it.key())) return bad(it.key().c_str(), "unknown field");
    }
    void bad(const char* name, const std::string& what) { failWith(prefix_ + name + ": " + what); }
    void failWith(const std::string& message) {
        // An empty message is no problem, which lets the result of a nested reader be passed on
        // unchecked.
        if (error_.empty() && !message.empty()) error_ = message;
    }
    const std::string& error() const { return error_; }

private:
    const json* take(const char* name, bool required) {
        seen_.insert(name);
        if (!error_.empty()) return nullptr;
        auto it = obj_.find(name);
        if (it == obj_.end()) {
            if (required) bad(name, "missing");
            return nullptr;
        }
        return &*it;
    }
    static std::string kind(const json& v) { return v.type_name(); }
    static std::string trim(float f) {
        // A stream prints 600 as "600", where std::to_string gives "600.000000".
        std::ostringstream s;
        s << f;
        return s.str();
    }

    const json& obj_;
    std::string prefix_;
    std::string error_;
    std::set<std::string> seen_;
};

bool keyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool httpsAddress(const std::string& s) {
    // The prefix alone is 8 characters, so something must follow it.
    if (s.rfind("https://", 0) != 0 || s.size() <= 8) return false;
    // unsigned char keeps bytes from 0x80 up from turning negative; they, the space and control
    // characters are refused.
    for (unsigned char c : s)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

}  // namespace

Result<ServiceConfig> parseServiceConfig(const json& doc, const std::string& source) {
    if (!doc.is_object()) return fail(source + ": expected a JSON object");
    ServiceConfig cfg;
    FieldReader top(doc, "");
    top.text("ad_sdk_key", cfg.adSdkKey);
    top.text("interstitial_ad_unit_id", cfg.interstitialAdUnitId);
    top.text("rewarded_ad_unit_id", cfg.rewardedAdUnitId);
    top.text("publisher_store_url", cfg.publisherStoreUrl);
    top.text("game_store_url", cfg.gameStoreUrl);
    top.text("privacy_policy_url", cfg.privacyPolicyUrl);
    top.flag("editor", cfg.editor);
    top.number("social_init_delay", cfg.socialInitDelay, 0, 600);
    top.integer("analytics_dependency_status", cfg.analyticsDependencyStatus, -1000000, 1000000);
    // Skipped when the object is absent or top already holds an error; the simulation settings
    // then keep their defaults.
    if (const json* ads = top.object("ad_network")) {
        AdNetworkSim& sim = cfg.adNetwork;
        FieldReader r(*ads, "ad_network.");
        r.number("sdk_init_delay", sim.sdkInitDelay, 0, 600);
        r.integer("consent_dialog_state", sim.consentDialogState, 0, 2);
        r.number("load_latency", sim.loadLatency, 0, 600);
        r.number("fill_rate", sim.fillRate, 0, 1);
        r.integers("error_codes", sim.errorCodes);
        r.number("display_failure_rate", sim.displayFailureRate, 0, 1);
        r.integer("display_error_code", sim.displayErrorCode, -1000000, 1000000);
        r.number("interstitial_seconds", sim.interstitialSeconds, 0, 600);
        r.number("rewarded_seconds", sim.rewardedSeconds, 0, 600);
        // Read as int because integer() fills one; the lower bound of 0 keeps the cast from
        // wrapping.
        int seed = 1;
        r.integer("seed", seed, 0, 2147483647);
        sim.seed = static_cast<unsigned>(seed);
        r.noOthers();
        top.failWith(r.error());
    }
    top.noOthers();
    // Must precede the checks below: a missing key would otherwise be reported as a wrong length.
    if (!top.error().empty()) return fail(source + ": " + top.error());
    // The key's value never goes into a message.
    if (cfg.adSdkKey.size() != kAdSdkKeyLength)
        return fail(source + ": ad_sdk_key: must be " + std::to_string(kAdSdkKeyLength) + " characters, got " +
                    std::to_string(cfg.adSdkKey.size()));
    for (char c : cfg.adSdkKey)
        if (!keyCharacter(c)) return fail(source + ": ad_sdk_key: only letters, digits, '-' and '_' are allowed");
    if (cfg.interstitialAdUnitId.empty()) return fail(source + ": interstitial_ad_unit_id: must not be empty");
    if (cfg.rewardedAdUnitId.empty()) return fail(source + ": rewarded_ad_unit_id: must not be empty");
    for (auto [name, url] : {std::pair{"publisher_store_url", &cfg.publisherStoreUrl},
                             std::pair{"game_store_url", &cfg.gameStoreUrl},
                             std::pair{"privacy_policy_url", &cfg.privacyPolicyUrl}})
        if (!httpsAddress(*url)) return fail(source + ": " + name + ": expected an https:// address without spaces");
    return cfg;
}

Result<ServiceConfig> loadServiceConfig(const std::string& path) {
    auto text = readBoundedFile(path);
    if (!text) return text.error();
    return parseServiceConfigText(*text, path);
}

Result<ServiceConfig> parseServiceConfigText(const std::string& text, const std::string& source) {
    // A syntax error gives a discarded value here instead of an exception.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(source + ": not valid JSON");
    return parseServiceConfig(doc, source);
}

}  // namespace tv
