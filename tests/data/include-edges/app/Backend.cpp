#include "platform/linux/XcbWindow.h"
#include "app/MainFrame.h"
