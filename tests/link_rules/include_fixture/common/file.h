/*
 * Declares file_size, which formats/screen.h passes on to its includers.
 */
#pragma once
int file_size();
