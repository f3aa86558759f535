// The 8x8 font (to be drawn).
#include "platform/font8x8.h"
const uint8_t font8x8[256][8] = {};
