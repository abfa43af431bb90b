/*
 * Declares png_size without includes, keeping words.h a matter for png.cpp.
 */
#pragma once
int png_size();
