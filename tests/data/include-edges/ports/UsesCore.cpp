#include "render/Region.h"
