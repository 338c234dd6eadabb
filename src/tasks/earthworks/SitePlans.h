// tasks/earthworks/SitePlans.h — the scripted jobs of the eight dig and dump sites, as tables
// (SitePlans.cpp keeps them side by side so two members can be compared line by line).
#pragma once
#include "tasks/earthworks/SitePlan.h"

namespace earthworks {

// Dig sites: entry and the timed rotations of the rear arm.
extern const SitePlan kDigholePlan;      // arm first, 7 s, machine free after 5.5 s
extern const SitePlan kDigholepipePlan;  // five steps, 5 s
extern const SitePlan kHousedigholePlan; // as digholepipe; the dug spot goes on level 13
extern const SitePlan kPickStonesPlan;   // as digholepipe; tilted bucket, nothing stored

// Dump sites: 6 s from entry to the end step.
extern const SitePlan kPlacedirtPlan;
extern const SitePlan kPlacedirtpipePlan;
extern const SitePlan kPlacehousedirtPlan;
extern const SitePlan kPlacestonesPlan;

}  // namespace earthworks
