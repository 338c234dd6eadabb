// tasks/special/DrillFields.h — registers the fields both rock breakers share, by their common
// names; each class registers its own name and extra fields itself.
#pragma once
#include "platform/scene/ReflectionRegistry.h"

namespace special {

template <class T>
void registerDrillFields(tv::TypeBuilder<T>& b) {
    b.field("handparticle", &T::handparticle)
        .field("fakeobj", &T::fakeobj)
        .field("Tag", &T::Tag)
        .field("Tag1", &T::Tag1)
        .field("allow", &T::allow)
        .field("allowcount", &T::allowcount)
        .field("total", &T::total)
        .field("processcomplete", &T::processcomplete)
        .field("gm", &T::gm)
        .field("drillSound", &T::drillSound);
}

}  // namespace special
