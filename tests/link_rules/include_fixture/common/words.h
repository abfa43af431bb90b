#pragma once
// No .cpp file: it belongs to common, which common_png, in the same folder,
// builds on.
inline int word_size() { return 2; }
