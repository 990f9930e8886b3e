// The settings folder of the running test program (see SettingsIsolation.cpp).
#pragma once

#include "simhost/win/SettingsFolder.h"

simhost::SettingsFolder& TestSettingsFolder();
