// The cipher's initial tables (generated from the digits of pi).
#pragma once
#include <cstdint>

namespace blowfish_tables {
extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];
}  // namespace blowfish_tables
