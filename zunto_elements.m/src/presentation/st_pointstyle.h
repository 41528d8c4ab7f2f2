// POINT_STYLE('name', #marker, POSITIVE_LENGTH_MEASURE(marker_size),
// #marker_colour): look is the marker, size its size. The colour is the
// marker colour's; marker and size play no part in it.
#pragma once

#include "st_creator.h"
#include "st_predefineditem.h"
#include "st_presentationkind.h"
#include "st_sizedstyle.h"

using St_PointStyleRecord = St_SizedStyle<St_PresKind<St_PreDefinedMarker>>;

class St_PointStyle : public St_PointStyleRecord {
    ST_ENTITY_OF(St_PointStyle, St_PointStyleRecord, "POINT_STYLE", "PNTSTY")
    void idCallback(St_Reader*, St_DataElement* target) override { St_TellColourUser(target, this); }
};

using St_PointStyleCreator = St_Creator<St_PointStyle>;
