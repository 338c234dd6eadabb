// tasks/earthworks/SiteFields.h — registers the fields the dig and dump families share: the
// members every site has by their common names, the rest from the class's parts (SiteParts.h),
// so a field is registered exactly when the class says it has that part. Each class still
// registers itself (its own name, operations and any field of its own) in its registerType.
#pragma once
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteParts.h"

namespace earthworks {

template <class T, class P>
void registerDigFields(tv::TypeBuilder<T>& b, const SiteParts<T, P>& parts) {
    b.field("Tag", &T::Tag)
        .field("events", &T::events)
        .field("after", &T::after)
        .field("Hand", parts.hand)
        .field("pickmesh", parts.load)
        .field("arm", parts.arm)
        .field("elbow", parts.elbow)
        .field("vehcile", &T::vehcile)
        .field("PD", parts.partner);
    if (parts.rearArm) b.field(parts.rearArmField, parts.rearArm);
    if (parts.bracket) b.field("Mounting_Hardware_Arrow4", parts.bracket);
    b.field("Lock", &T::Lock);
}

template <class T, class P>
void registerDumpFields(tv::TypeBuilder<T>& b, const SiteParts<T, P>& parts) {
    b.field("Tag", &T::Tag).field("events", &T::events).field("after", &T::after);
    if (parts.processComplete) b.field("processcomplete", parts.processComplete);
    b.field("Hand", parts.hand)
        .field("mesh", parts.load)
        .field("arm", parts.arm)
        .field("elbow", parts.elbow)
        .field("vehcile", &T::vehcile)
        .field("dirt", parts.dirt)
        .field("particle", parts.particle)
        .field("loaderparticle", parts.loaderParticle)
        .field("DH", parts.partner);
    if (parts.bracket) b.field("Mounting_Hardware_Arrow4", parts.bracket);
    if (parts.rearArm) b.field(parts.rearArmField, parts.rearArm);
    b.field("Lock", &T::Lock);
}

}  // namespace earthworks
