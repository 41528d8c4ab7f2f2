// The body-type filter: the entity names of the bodies that the read-class
// options switch off. A document builds its own before it parses a file and
// when it is enabled, and asks it whenever a body is to join its body list
// (read or handed in); a refused body never reaches the host and is not
// written. Built from the options of that moment; nothing of it is shared
// between documents.
#pragma once

#include "st_export.h"

#include <string>
#include <vector>

class St_BodyTag;

class ZUNTO_EXPORT St_BodyTypeFilter {
public:
    // Empties the list, then, for each read-class option that exists and is
    // false, appends its names (long and short), in this order:
    // Class6Solid, Class5FacetedSolid, Class2Wires, Class4Faces,
    // Class3Wires, Class2Faces. FACE_BASED_SURFACE_MODEL is never listed.
    void build();
    // False when the body's getName equals a listed name exactly; true for
    // every other body (and for null: the callers refuse null themselves).
    bool accepts(const St_BodyTag* body) const;
    void clear() { names_.clear(); }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};
