#pragma once
// What quorvane's update check is told: the address of its "up.txt" (a build
// setting, QUORVANE_UPDATE_ADDRESS), the running version, its file name and
// its settings keys ("Update", "Autoupdate").
//
// Thread: any.
#include "services/update_config.h"

QString QuorvaneVersion();
UpdateConfig QuorvaneUpdateSettings();
