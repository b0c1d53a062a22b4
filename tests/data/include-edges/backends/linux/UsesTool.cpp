  #  include "tools/common/Picture.h"
