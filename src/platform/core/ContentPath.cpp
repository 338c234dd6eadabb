/*
 * Resolves a relative path against the content folder and accepts it only if the result still lies
 * below that folder. Both paths are made canonical first, then compared element by element.
 */
#include "platform/core/ContentPath.h"

#include <algorithm>
#include <filesystem>

namespace tv {

namespace fs = std::filesystem;

namespace {

// weakly_canonical keeps a trailing separator as an empty last element; drop it to compare.
fs::path tidy(fs::path p) {
    if (!p.empty() && p.filename().empty()) p = p.parent_path();
    return p;
}

}  // namespace

Result<std::string> confineToContent(const std::string& contentDir, const std::string& relative) {
    const std::string refused = "'" + relative + "' is not a file inside content/";
    if (relative.empty() || relative.find('\0') != std::string::npos) return fail(refused);
    fs::path rel(relative);
    // Joining an absolute path with root / rel would drop root altogether.
    if (rel.is_absolute() || rel.has_root_name()) return fail(refused);
    std::error_code ec;
    fs::path root = tidy(fs::weakly_canonical(fs::absolute(contentDir, ec), ec));
    if (ec) return fail("content folder " + contentDir + ": " + ec.message());
    fs::path full = tidy(fs::weakly_canonical(root / rel, ec));
    if (ec) return fail(refused);
    // Whole elements are compared, so /a/content2 does not pass for /a/content. A path equal to
    // the root, such as ".", is refused too.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end() || f == full.end()) return fail(refused);
    return full.string();
}

}  // namespace tv
