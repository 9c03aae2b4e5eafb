#include "koikoi/rules/KoikoiLevels.h"

int32_t koikoiLevels[3] = {0, 0, 0};
