#include "parvolin/convert/raster.h"
