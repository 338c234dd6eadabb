/*
 * Passes one registry to the registerType of each component listed, so that one call makes their
 * fields and operations known to it.
 */
#include "machine/RegisterMachine.h"

#include "machine/BucketAim.h"
#include "machine/Cabin.h"
#include "machine/CameraOrbitEx.h"
#include "machine/SeeThrough.h"
#include "machine/WorkView.h"
#include "machine/CarControllerEX.h"
#include "machine/FrontArrow.h"
#include "machine/FrontBucket.h"
#include "machine/FrontLift.h"
#include "machine/KeyPressPaused.h"
#include "machine/LoadCue.h"
#include "machine/RearArron.h"
#include "machine/SteerKeys.h"
#include "machine/Ticks.h"
#include "machine/TwinLevers.h"
#include "machine/WheelMover.h"
#include "machine/editSteer.h"

// A new machine component needs its include above and a line here. Forgetting the line still
// compiles, but this function then leaves the type out of the registry.
void registerMachineTypes(tv::ReflectionRegistry& reg) {
    RearArron::registerType(reg);
    FrontArrow::registerType(reg);
    FrontBucket::registerType(reg);
    Ticks::registerType(reg);
    FrontLift::registerType(reg);
    CarControllerEX::registerType(reg);
    WheelMover::registerType(reg);
    editSteer::registerType(reg);
    Cabin::registerType(reg);
    CameraOrbitEx::registerType(reg);
    WorkView::registerType(reg);
    SeeThrough::registerType(reg);
    KeyPressPaused::registerType(reg);
    SteerKeys::registerType(reg);
    TwinLevers::registerType(reg);
    BucketAim::registerType(reg);
    LoadCue::registerType(reg);
}
