#include "ports/Window.h"
