// ads/RegisterAds.h — registers the ads-and-analytics components (ad manager, reward
// buttons, level-start cover, analytics catalogue, report hooks) with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerAdsTypes(tv::ReflectionRegistry& reg);
