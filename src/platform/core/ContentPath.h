// core/ContentPath.h — where a content-relative path really lands. Links are followed before
// the check, so a symlink inside content/ that points elsewhere is refused just as "../" is.
// The file need not exist (a missing file is its reader's error, with its own fallback).
#pragma once
#include <string>

#include "platform/core/Result.h"

namespace tv {

// The absolute, link-free path of `relative` under `contentDir`, or one error naming it.
Result<std::string> confineToContent(const std::string& contentDir, const std::string& relative);

}  // namespace tv
