#include "backends/linux/XcbWindow.h"
#include "app/MainFrame.h"
