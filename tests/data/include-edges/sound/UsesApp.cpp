#include "app/MascotApp.h"
