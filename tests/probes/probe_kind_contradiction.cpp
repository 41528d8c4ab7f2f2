// Must not compile: a reference row states a kind that contradicts the kind
// of its typed member. ST_PROBE_FIXED states the member's own kind.
#include "st_sublist.h"

bool ProbeIsPoint(const St_DataElement* e);
bool ProbeIsDirection(const St_DataElement* e);
using ProbePointKind = St_Kind<St_DataElement, ProbeIsPoint>;
using ProbeDirectionKind = St_Kind<St_DataElement, ProbeIsDirection>;

class ProbeVector : public St_SupElement {
    ST_ENTITY(ProbeVector, "VECTOR", "VECTOR")
    St_Ref<ProbeDirectionKind> orientation;
};

#ifdef ST_PROBE_FIXED
ST_TABLE(ProbeVector, ST_ROW_CHECK(St_Reference, orientation, ProbeDirectionKind));
#else
ST_TABLE(ProbeVector, ST_ROW_CHECK(St_Reference, orientation, ProbePointKind));
#endif
