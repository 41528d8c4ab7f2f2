#include "st_progresscount.h"

void (*St_FileProgressUpdate::reportRead)(int&) = nullptr;
void (*St_FileProgressUpdate::reportWrite)(int&) = nullptr;
