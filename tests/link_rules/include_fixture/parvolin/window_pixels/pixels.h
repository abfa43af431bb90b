/*
 * Declares pixels and includes cell.h, which pixels.cpp needs for its call.
 */
#pragma once
#include "parvolin/convert/cell.h"
int pixels();
