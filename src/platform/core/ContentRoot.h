// core/ContentRoot.h — which content folder a run uses when nobody names one. An installed
// game keeps its content beside its own install prefix; a build-folder run uses the source
// tree's. Does not check the folder's contents beyond its scenes/ folder being there.
#pragma once
#include <string>

namespace tv {

// Order: TARVOLIN_CONTENT if set; `installedRelative` resolved against the running binary's
// folder, if that folder holds scenes/; otherwise `sourceTree`.
std::string defaultContentDir(const std::string& installedRelative, const std::string& sourceTree);

// The running binary's folder ("" when the system cannot say).
std::string executableDir();

}  // namespace tv
