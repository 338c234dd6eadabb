/*
 * Turns a link choice into an address from the run's services config and passes it to the web-link
 * service. Both services are looked up again on each call, and without either one openShellLink
 * returns false.
 */
#include "level/ShellLinks.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/WebLinks.h"

std::string shellLinkAddress(tv::Runtime& runtime, ShellLink link) {
    tv::OutsideServices* services = tv::OutsideServices::of(runtime);
    if (!services) return "";
    const tv::ServiceConfig& cfg = services->config();
    switch (link) {
        case ShellLink::PublisherStore: return cfg.publisherStoreUrl;
        case ShellLink::GameStore: return cfg.gameStoreUrl;
        case ShellLink::PrivacyPolicy: return cfg.privacyPolicyUrl;
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

bool openShellLink(tv::Runtime& runtime, ShellLink link) {
    const std::string address = shellLinkAddress(runtime, link);
    // Also stops here when the config exists but holds an empty entry for this link.
    if (address.empty()) {
        tv::Log::warning("web link: this run has no services config, so no address to open");
        return false;
    }
    tv::WebLinks* links = tv::WebLinks::of(runtime);
    if (!links) {
        tv::Log::warning("web link: this run has no web-link service");
        return false;
    }
    return links->open(address);
}
