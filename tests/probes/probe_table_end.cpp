// Must not compile: a table written out without ST_TABLE, and so without its
// end row. ST_PROBE_FIXED writes it with ST_TABLE.
#include "st_sublist.h"

class ProbePoint : public St_SupElement {
    ST_ENTITY(ProbePoint, "CARTESIAN_POINT", "CRTPNT")
    Zr_String label;
    St_SmallReals coordinates;
};

#ifdef ST_PROBE_FIXED
ST_TABLE(ProbePoint, ST_ROW(St_String, label), ST_ROW(St_RealList, coordinates));
#else
St_Table ProbePoint::paramTable() {
    static constexpr St_ParamRow rows[] = {ST_ROW(St_String, label).row(), ST_ROW(St_RealList, coordinates).row()};
    return rows;
}
#endif
