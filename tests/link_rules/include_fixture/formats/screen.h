/*
 * Declares screen_size and hands common/file.h on to its includers.
 */
#pragma once
#include "common/file.h"
int screen_size();
