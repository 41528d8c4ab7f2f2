// Writes the faces of one host body as a GEOMETRIC_SET of curve-bounded
// surfaces (no topology).
#pragma once

#include "TARVIdentifier.h"

class St_GeomSetBody;
class TARVBRepExporter;

class St_Class2TrimWriter {
public:
    // Every face of the body's lumps; set receives the GEOMETRIC_SET, null
    // when none was made.
    static bool writeSolid(St_GeomSetBody*& set, const TARVIdentifier& hostBody, TARVBRepExporter* exporter);
    // Every face of the body's 2D shells.
    static bool writeSheet(St_GeomSetBody*& set, const TARVIdentifier& hostBody, TARVBRepExporter* exporter);
};
