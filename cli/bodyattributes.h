// The colours and layers the reader document's B-rep stage hands the host
// for each body and each of its faces, asked of the stage's attribute
// exporter as a host asks it (what the host model keeps of them:
// TARVNativeAttributes.h).
#pragma once

#include "TARVNativeAttributes.h"

#include <vector>

class St_DocumentTag;

struct ZuntoBodyAttributes {
    TARVNativeAttributes body;
    // Of the shape that holds the body (GetShapeOfBody), when it has one.
    TARVNativeAttributes shape;
    // The faces of the lumps, then of the sheet shells, in the stage's order.
    std::vector<TARVNativeAttributes> faces;
};

// One entry per body of the document's body list, in its order; false when
// the document hands out no B-rep stage or its load fails.
bool ZuntoReadBodyAttributes(St_DocumentTag& document, std::vector<ZuntoBodyAttributes>& out);
