// The unit state every reader of geometry applies; one for the process
// (St_UnitData::process, also reached as St_System::unitData), holding that
// of the document at work: each document keeps its own and puts it here for
// its operations (St_DocUnits, st_document.h).
//
// angleInDegrees belongs to the file being read: St_Header::extract clears it
// at the start of every HEADER section, and St_Header::fix sets it for the
// files of the old pre-processors whose plane angles are in degrees. A file
// read after such a one therefore starts again from radians.
#pragma once

#include "st_export.h"

#include "Zr_Unit.h"

#include <optional>

class TARVOption;

class ZUNTO_EXPORT St_UnitData {
public:
    // File length unit to the length unit the host asked for.
    double lengthFactor = 1.0;
    // File plane-angle unit to radians.
    double angleFactor = 1.0;
    // Plane-angle parameters are read as degrees, whatever angleFactor says.
    bool angleInDegrees = false;
    // Host units per metre, once a document applied a target unit
    // (applyTargetUnit); until then the engine's ExportScale option holds.
    // The option itself is never written.
    std::optional<double> exportScale;

    // Host units per metre: the export scale applied, else the option's
    // (1.0 before the engine starts).
    double getExportScale() const;

    // The factor applied to every length handed to the host: an explicit read
    // scale (readScaleFactor) when one is set, else the export scale times
    // lengthFactor; 1.0 before the engine starts. The read scale counts as
    // set when it is a finite number above zero: its "unset" value -1 (also
    // written "-1.0" or "-1.E0" in an option text) and any other value that
    // cannot scale a length (0, negative, not a number) leave the unit
    // handling in place.
    double getLengthScale() const;

    // A document is to be handed over in `target` units: the export scale
    // becomes the number of target units in a metre. lengthFactor keeps the
    // metres per file unit, so the length scale becomes target units per file
    // unit (the target factor is applied once).
    void applyTargetUnit(const Zr_Unit& target);

    // The unit state of the process.
    static St_UnitData process;

    // The options of the length scale, as the engine start installs them;
    // null before the first start.
    static const TARVOption* readScaleFactor;
    static const TARVOption* exportScaleOption;
};
