#include "st_progresscount.h"

int St_FileProgressUpdate::readCount = 0;
int St_FileProgressUpdate::writeCount = 0;
void (*St_FileProgressUpdate::reportRead)() = nullptr;
void (*St_FileProgressUpdate::reportWrite)() = nullptr;
