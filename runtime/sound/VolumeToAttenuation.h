// A volume percentage as attenuation in hundredths of a decibel.
#pragma once
#include <cstdint>

// Below 0: -10000; above 100: 0; otherwise trunc(2000 * log10(p / 100)), and -10000 for 0.
int32_t VolumeToAttenuation(int percent);
