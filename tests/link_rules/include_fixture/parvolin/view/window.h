#pragma once
#include "parvolin/view/pixels.h"
int window();
