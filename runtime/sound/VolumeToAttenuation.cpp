#include "runtime/sound/VolumeToAttenuation.h"

namespace {
// Entry p is 2000 * log10(p / 100) truncated toward zero; entry 0 is silence.
// A table, because computing log10 near exact decades can land one below.
constexpr int32_t kAttenuation[101] = {
    -10000, -4000, -3397, -3045, -2795, -2602, -2443, -2309, -2193, -2091,
    -2000, -1917, -1841, -1772, -1707, -1647, -1591, -1539, -1489, -1442,
    -1397, -1355, -1315, -1276, -1239, -1204, -1170, -1137, -1105, -1075,
    -1045, -1017, -989, -962, -937, -911, -887, -863, -840, -817,
    -795, -774, -753, -733, -713, -693, -674, -655, -637, -619,
    -602, -584, -567, -551, -535, -519, -503, -488, -473, -458,
    -443, -429, -415, -401, -387, -374, -360, -347, -334, -322,
    -309, -297, -285, -273, -261, -249, -238, -227, -215, -204,
    -193, -183, -172, -161, -151, -141, -131, -120, -111, -101,
    -91, -81, -72, -63, -53, -44, -35, -26, -17, -8,
    0,
};
}  // namespace

int32_t VolumeToAttenuation(int percent) {
  if (percent < 0) return -10000;
  if (percent > 100) return 0;
  return kAttenuation[percent];
}
