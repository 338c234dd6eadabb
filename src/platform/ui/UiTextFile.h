// ui/UiTextFile.h — fills the UiText on its object from a text file under content/ each time
// it shows, so screens in different scenes that must say the same thing (the main menu's and
// the game's help) read one file. A missing or unreadable file logs one error and leaves the
// scene's own text.
// Does not lay out or style the text: the UiText does.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Result.h"

namespace tv {

class ReflectionRegistry;
class Runtime;

class UiTextFile : public Component {
public:
    std::string file;  // content-relative, e.g. "ui/help.txt"

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;

    // The file's text with its trailing line breaks dropped, or the error.
    static Result<std::string> read(const Runtime& rt, const std::string& file);

private:
    bool failed_ = false;  // say it once, not at every showing
};

}  // namespace tv
