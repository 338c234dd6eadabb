#include "tasks/special/RegisterSpecial.h"

#include "platform/physics/FractureSupport.h"
#include "tasks/special/BreakMountain.h"
#include "tasks/special/CarLift.h"
#include "tasks/special/ChunkCounter.h"
#include "tasks/special/MissionUI.h"
#include "tasks/special/ToolMount.h"
#include "tasks/special/TrafficLifter.h"
#include "tasks/special/breakstones.h"
#include "tasks/special/exanimation.h"
#include "tasks/special/forklifterpick.h"
#include "tasks/special/scenehandler.h"

void registerSpecialTypes(tv::ReflectionRegistry& reg) {
    // The crumbling of the walls is the fracture package's; registered here until the
    // physics registration lists it.
    if (!reg.find("FractureSupport")) tv::FractureSupport::registerType(reg);
    ToolMount::registerType(reg);
    BreakMountain::registerType(reg);
    breakstones::registerType(reg);
    ChunkCounter::registerType(reg);
    CarLift::registerType(reg);
    forklifterpick::registerType(reg);
    TrafficLifter::registerType(reg);
    // MissionUI before scenehandler, which looks it up.
    MissionUI::registerType(reg);
    scenehandler::registerType(reg);
    exanimation::registerType(reg);
}
