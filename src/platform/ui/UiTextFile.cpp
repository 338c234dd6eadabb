/*
 * Fills the sibling UiText from a content file each time the component is enabled. onEnable asks
 * read for the text, and read resolves the path, loads the file under a size cap and returns
 * either the text or an error. Only a successful read touches the UiText.
 */
#include "platform/ui/UiTextFile.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

namespace tv {

namespace {
// 64u << 10 is 65536 bytes, the limit handed to the bounded read.
constexpr std::size_t kMaxTextBytes = 64u << 10;  // a screen of text is a few hundred bytes
}

void UiTextFile::registerType(ReflectionRegistry& reg) {
    reg.component<UiTextFile>("UiTextFile")
        .field("file", &UiTextFile::file)
        .validate([](UiTextFile& t) -> Result<void> {
            if (t.file.empty()) return fail("file: needs the content file to show");
            return {};
        });
}

Result<std::string> UiTextFile::read(const Runtime& rt, const std::string& file) {
    auto path = rt.contentFile(file);
    if (!path) return fail(path.error().text());
    auto text = readBoundedFile(*path, kMaxTextBytes);
    if (!text) return fail(text.error().text());
    // Every trailing break goes, so "a\r\n\n" becomes "a"; a file of nothing but breaks gives an
    // empty string, which still counts as success.
    std::string s = std::move(*text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

void UiTextFile::onEnable() {
    auto* out = object().getComponent<UiText>();
    if (!out) return;
    auto text = read(runtime(), file);
    if (text) {
        out->setText(std::move(*text));
    } else if (!failed_) {
        // Never cleared again, so one component logs at most one failure in its lifetime.
        failed_ = true;
        Log::error(object().path() + ": " + text.error().text());
    }
}

}  // namespace tv
