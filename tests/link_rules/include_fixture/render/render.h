/*
 * Declares render and supplies the screen_size declaration that render.cpp calls.
 */
#pragma once
#include "formats/screen.h"
int render();
