#include "backends/linux/X11Desktop.h"
