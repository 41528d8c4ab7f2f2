#include "st_class2trimwriter.h"

bool St_Class2TrimWriter::writeSolid(St_GeomSetBody*& set, const TARVIdentifier&, TARVBRepExporter*) {
    set = nullptr;
    return true;
}

bool St_Class2TrimWriter::writeSheet(St_GeomSetBody*& set, const TARVIdentifier&, TARVBRepExporter*) {
    set = nullptr;
    return true;
}
