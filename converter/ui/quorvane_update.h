#pragma once
// What quorvane's update check is told: the address of its "up.txt" (a build
// setting, QUORVANE_UPDATE_ADDRESS), the running version (the About box's),
// its file name and its settings keys ("Update", "Autoupdate").
//
// Thread: any.
#include "services/update_config.h"

UpdateConfig QuorvaneUpdateSettings();
