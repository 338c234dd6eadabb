/*
 * Passes one registry through the registerType of each earthworks component: the digs and dumps,
 * the soil classes, the pipe pickup, the triggers and the water. The names, fields and operations
 * are set inside those functions, not here.
 */
#include "tasks/earthworks/RegisterEarthworks.h"

#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/PickStones.h"
#include "tasks/earthworks/PipeLinePicking.h"
#include "tasks/earthworks/Placedirt.h"
#include "tasks/earthworks/WaterFlow.h"
#include "tasks/earthworks/dighole.h"
#include "tasks/earthworks/digholepipe.h"
#include "tasks/earthworks/generictrrigerenter.h"
#include "tasks/earthworks/housedighole.h"
#include "tasks/earthworks/ondisable.h"
#include "tasks/earthworks/onenable.h"
#include "tasks/earthworks/placedirtpipe.h"
#include "tasks/earthworks/placehousedirt.h"
#include "tasks/earthworks/placestones.h"
#include "tasks/earthworks/soil/FreeDigSite.h"
#include "tasks/earthworks/soil/SoilBucket.h"
#include "tasks/earthworks/soil/SoilJob.h"
#include "tasks/earthworks/soil/SoilTerrain.h"
#include "tasks/earthworks/trrigerenter.h"
#include "tasks/earthworks/water.h"

// For PickStones and Placedirt these calls also check the site's plan against its parts table, so
// that check happens at registration and not at the first trigger entry. A class added here needs
// its include above too.
void registerEarthworksTypes(tv::ReflectionRegistry& reg) {
    dighole::registerType(reg);
    SoilTerrain::registerType(reg);
    SoilBucket::registerType(reg);
    SoilJob::registerType(reg);
    FreeDigSite::registerType(reg);
    digholepipe::registerType(reg);
    housedighole::registerType(reg);
    PickStones::registerType(reg);
    Placedirt::registerType(reg);
    placedirtpipe::registerType(reg);
    placehousedirt::registerType(reg);
    placestones::registerType(reg);
    PipeLinePicking::registerType(reg);
    generictrrigerenter::registerType(reg);
    trrigerenter::registerType(reg);
    water::registerType(reg);
    WaterFlow::registerType(reg);
    onenable::registerType(reg);
    ondisable::registerType(reg);
}
