// Fixed healing and conversion settings that the B-rep stages hand to the
// host: the options a read body needs (GetRequiredOptions, read side) and the
// options set on the host's source representation of written bodies
// (SetExporterOptions, write side). No option of the translator changes them.
#pragma once

#include "st_export.h"

#include "QELMResult.h"
#include "TARVOptions.h"

class St_PresentationMgrs;

// What SetExporterOptions sets options on: the host's export representation
// (its SetOption with a key and a value).
class ZUNTO_EXPORT St_OptionTarget {
public:
    virtual ~St_OptionTarget();
    virtual QELMResult SetOption(const TARVString& key, const TARVValue& value) = 0;
};

class ZUNTO_EXPORT St_BrepOptions {
public:
    // Adds the 33 read-side settings to `options` in their order; always 0.
    // "RemoveSliverFaceTolerance" is the host's point tolerance Zr_Def::FuzzPos.
    static QELMResult GetRequiredOptions(TARVOptions& options);
    // Sets the 15 write-side settings on `rep` in their order; 0x1000001 for
    // a null representation (nothing set), else 0.
    static QELMResult SetExporterOptions(St_OptionTarget* rep);
    // The presentation step of a document's initialisation: a writer document
    // outside an assembly translation empties its presentation managers;
    // inside one, and for a reader document, they keep what they hold.
    // Always 0. (The document sets its scale-owner flag itself.)
    static QELMResult PreparePresentation(St_PresentationMgrs& presentation, bool forWriting, bool insideAssembly);

private:
    St_BrepOptions() = default;
};
