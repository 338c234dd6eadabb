// tasks/earthworks/SiteFields.h — registers the fields the dig and dump families share, by
// their common names; a field a member lacks is skipped. Each class still registers itself
// (its own name and operations) in its own registerType.
#pragma once
#include "platform/scene/ReflectionRegistry.h"

namespace earthworks {

template <class T>
void registerDigFields(tv::TypeBuilder<T>& b) {
    b.field("Tag", &T::Tag)
        .field("events", &T::events)
        .field("after", &T::after)
        .field("Hand", &T::Hand)
        .field("pickmesh", &T::pickmesh)
        .field("arm", &T::arm)
        .field("elbow", &T::elbow)
        .field("vehcile", &T::vehcile)
        .field("PD", &T::PD);
    if constexpr (requires { &T::RA; }) b.field("RA", &T::RA);
    if constexpr (requires { &T::Mounting_Hardware_Arrow4; })
        b.field("Mounting_Hardware_Arrow4", &T::Mounting_Hardware_Arrow4);
    b.field("Lock", &T::Lock);
}

template <class T>
void registerDumpFields(tv::TypeBuilder<T>& b) {
    b.field("Tag", &T::Tag).field("events", &T::events).field("after", &T::after);
    if constexpr (requires { &T::processcomplete; }) b.field("processcomplete", &T::processcomplete);
    b.field("Hand", &T::Hand)
        .field("mesh", &T::mesh)
        .field("arm", &T::arm)
        .field("elbow", &T::elbow)
        .field("vehcile", &T::vehcile)
        .field("dirt", &T::dirt)
        .field("particle", &T::particle)
        .field("loaderparticle", &T::loaderparticle)
        .field("DH", &T::DH);
    if constexpr (requires { &T::Mounting_Hardware_Arrow4; })
        b.field("Mounting_Hardware_Arrow4", &T::Mounting_Hardware_Arrow4);
    if constexpr (requires { &T::RA; }) b.field("RA", &T::RA);
    if constexpr (requires { &T::Excavator; }) b.field("Excavator", &T::Excavator);
    if constexpr (requires { &T::placings; }) {
        b.field("placings", &T::placings)
            .field("picks", &T::picks)
            .field("extraplace", &T::extraplace)
            .field("extrapicks", &T::extrapicks);
    }
    b.field("Lock", &T::Lock);
}

}  // namespace earthworks
