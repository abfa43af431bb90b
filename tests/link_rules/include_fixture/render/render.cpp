/*
 * Forwards to screen_size; its header is named without the folder, unlike elsewhere.
 */
#include "render.h"
int render() { return screen_size(); }
