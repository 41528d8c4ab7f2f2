// Must not compile: a row of one class's table names a member of another
// class. ST_PROBE_FIXED names the table's own member.
#include "st_sublist.h"

class ProbeVector : public St_SupElement {
    ST_ENTITY(ProbeVector, "VECTOR", "VECTOR")
    Zr_String label;
};

class ProbeLine : public St_SupElement {
    ST_ENTITY(ProbeLine, "LINE", "LINE")
    Zr_String title;
};

ST_TABLE(ProbeVector, ST_ROW(St_String, label));
#ifdef ST_PROBE_FIXED
ST_TABLE(ProbeLine, ST_ROW(St_String, title));
#else
ST_TABLE(ProbeLine, ST_ROW(St_String, label));
#endif
