/*
 * Starts the thread that runs FcInit once, ignoring its result.
 */
#include "desktop/fontconfigwarmup.h"

#include <fontconfig/fontconfig.h>

FontconfigWarmup::FontconfigWarmup() : thread_([] { FcInit(); }) {}
