/*
 * Defines cell as a constant 0, where window's calls end.
 */
#include "parvolin/convert/cell.h"
int cell() { return 0; }
