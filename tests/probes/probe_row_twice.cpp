// Must not compile: two rows of a table fill the same member. ST_PROBE_FIXED
// gives the second row its own member.
#include "st_sublist.h"

class ProbePlacement : public St_SupElement {
    ST_ENTITY(ProbePlacement, "AXIS2_PLACEMENT_3D", "A2PL3D")
    Zr_String label;
    St_DataElement* axis = nullptr;
    St_DataElement* refDirection = nullptr;
};

#ifdef ST_PROBE_FIXED
ST_TABLE(ProbePlacement, ST_ROW(St_String, label), ST_ROW(St_Reference, axis), ST_ROW(St_Reference, refDirection));
#else
ST_TABLE(ProbePlacement, ST_ROW(St_String, label), ST_ROW(St_Reference, axis), ST_ROW(St_Reference, axis));
#endif
