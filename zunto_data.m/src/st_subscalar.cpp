#include "st_subscalar.h"

#include "Zr_StringParser.h"
#include "st_rowcodec.h"

#include <cstring>

bool St_TypeElement::matchType(const Zr_String& word) const {
    const size_t n = std::strlen(typeName_);
    return word.length() >= n && std::memcmp(word.c_str(), typeName_, n) == 0;
}

bool St_TypeDoubleElement::matchType(const Zr_String& word) const {
    return St_TypeElement::matchType(word) || Zr_StringParser::isReal(word);
}

bool St_TypeReferenceElement::matchType(const Zr_String& word) const {
    return St_TypeElement::matchType(word) || (word.length() > 0 && word[0] == '#');
}

bool St_SubSelectData::writesSomething(St_Writer*) {
    for (int i = 0; i < getTypeCount(); ++i)
        if (St_TypeElement* alt = getTypeElement(i))
            if (alt->selected()) return true;
    return false;
}

void St_SubSelectData::write(TARVStreamFormatter& out, St_Writer* writer) {
    for (int i = 0; i < getTypeCount(); ++i) {
        St_TypeElement* alt = getTypeElement(i);
        if (!alt || !alt->selected()) continue;
        St_WriteTypedValue(*alt, out, writer);
        return;
    }
    // None selected: unset, not an empty parameter.
    out << '$';
}
