#pragma once

// The rectangle is a plain geometry value shared with the platform layer.
#include "platform/Geometry.h"
