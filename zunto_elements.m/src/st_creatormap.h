// Placeholder until the keyword table lands.
#pragma once
#include <cstdint>
class St_ElementCreator;
struct St_HashPair {
    const char* key;
    St_ElementCreator* creator;
};
class St_CreatorMap {
public:
    static St_HashPair* findCreator(const char* key, uint32_t length);
};
