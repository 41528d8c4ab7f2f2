#include "st_creatormap.h"
St_HashPair* St_CreatorMap::findCreator(const char*, uint32_t) { return nullptr; }
