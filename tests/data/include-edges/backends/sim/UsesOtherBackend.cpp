#include "backends/x11/X11Desktop.h"
