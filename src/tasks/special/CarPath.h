// tasks/special/CarPath.h — moves what is left of a car's keyframed path so that it starts
// from where the car stands now. A traffic car set down away from its road (and perhaps under
// another parent) then drives on from that spot, turned by the difference between its
// heading and the path's heading at the paused time, instead of jumping back onto the road.
// Heights keep their steps from the new spot. Keys already passed move along; they are
// never played again unless the path loops.
#pragma once

namespace tv {
class KeyframeAnimation;
}

namespace special {

void rebasePathHere(tv::KeyframeAnimation& path);

}  // namespace special
