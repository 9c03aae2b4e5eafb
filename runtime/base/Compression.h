// One-shot zlib compression of one memory block into another.
#pragma once
#include <cstdint>

// Each returns the number of bytes produced, or -1 (also when the result does
// not fit into the capacity).
int32_t Deflate(const void* source, uint32_t length, void* destination, uint32_t capacity);
int32_t Inflate(const void* source, uint32_t length, void* destination, uint32_t capacity);
