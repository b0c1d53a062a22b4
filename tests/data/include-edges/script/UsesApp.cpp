#include "app/Random.h"
