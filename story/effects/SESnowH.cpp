/*
 * Places again, now moving sideways, the flakes SESnow's constructor set falling.
 */
#include "story/effects/SESnowH.h"

SESnowH::SESnowH() { SpawnAllSideways(); }

SESnowH::~SESnowH() = default;
