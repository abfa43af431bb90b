#pragma once
// Test code may include anything.
#include "parvolin/view/window.h"
int support();
