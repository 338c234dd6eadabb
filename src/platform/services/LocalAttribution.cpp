/*
 * Stores the start flag and the user id, and records each call, repeated ones included, as an
 * event.
 */
#include "platform/services/LocalAttribution.h"

namespace tv {

void LocalAttribution::initialize() {
    initialized_ = true;
    recorder_.record("sdk_initialize");
}

void LocalAttribution::setCustomUserId(const std::string& id) {
    customUserId_ = id;
    recorder_.record("set_custom_user_id");
}

}  // namespace tv
