// Must not compile: a creator of a subclass that has no entity line of its
// own, and would take its base's names and table. ST_PROBE_FIXED gives it
// its line.
#include "st_creator.h"
#include "st_sublist.h"

class ProbePoint : public St_SupElement {
    ST_ENTITY(ProbePoint, "CARTESIAN_POINT", "CRTPNT")
    Zr_String label;
};
ST_TABLE(ProbePoint, ST_ROW(St_String, label));

class ProbeDirection : public ProbePoint {
#ifdef ST_PROBE_FIXED
    ST_ENTITY(ProbeDirection, "DIRECTION", "DRCTN")
#endif
};
#ifdef ST_PROBE_FIXED
St_Table ProbeDirection::paramTable() { return ProbePoint::paramTable(); }
#endif

const St_ElementCreator* probeCreator() { return St_Creator<ProbeDirection>::instance(); }
