#include "parvolin/view/window.h"
