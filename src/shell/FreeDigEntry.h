// shell/FreeDigEntry.h — the way into the free-dig site from the menus: a button calls
// btn_FreeDig, which loads the site's scene straight away. Unlike a level it sets nothing in
// the progress record, reports nothing and asks for no ad: the site is outside the levels.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
}

class FreeDigEntry : public tv::Component {
public:
    std::string scene = "FreeDig";

    void btn_FreeDig();

    static void registerType(tv::ReflectionRegistry& reg);
};
