// The B-rep write stage: the "BRep" representation a writer document hands
// the host (St_DocumentTag::GetKorvaneImportRep). The host gives it a
// source B-rep exporter; DoImport walks every source body and writes
//  - its lumps in the way the host's import machine chooses for the pair
//    of document types (Zr_ImportMachine.h): as solids (St_SolidBodyWriter;
//    as a wireframe with Zunto_Write_Solid_Class3, as a set of trimmed
//    surfaces with Zunto_Write_Solid_Class2Trim), as trimmed faces, or as
//    wires;
//  - its 2D shells as a sheet (St_TrimBodyWriter; loop edge sets with
//    Zunto_Write_Trim_Class3, trimmed surfaces with
//    Zunto_Write_Trim_Class2Trim); with Zunto_Import_Mode_Solid_Trim off
//    trimmed faces are not imported;
//  - its 1D wires as one COMPOSITE_CURVE in the stage's shared
//    GEOMETRIC_SET (Zunto_Write_Wire_Class2, on by default) or as an edge
//    wireframe (Zunto_Write_Wire_Class3);
//  - its 0D acorns as a GEOMETRIC_CURVE_SET of points (class 2; class 3
//    has no form for loose points).
// The written bodies go to the document when the walk is done, in source
// order, the shared GEOMETRIC_SET last; a second DoImport writes only its
// own source's bodies.
//
// Results. A group with nothing to write answers 0. A group that had
// something to write and wrote nothing answers 0x1000001 (NotDone), also
// when both wire options are off (with the warning) and for acorns in the
// class-3 form; an exception other than the host's abort while a body is
// written answers 0x1000002 (Failure) for that body and the walk goes on
// with the next. A body's result is the first failing group's; DoImport's
// is the first failing body's, each failing body also warned of by its
// number. So a fault in one body is reported while the others are written.
//
// DoPostProcess counts the document's bodies by kind into the importer
// summary: "Solid Bodies", "Sheet Bodies" (shell- and face-based surface
// models), "Wire Bodies", "Geometric Sets", "Curve Sets"; a compound body
// counts its members.
//
// ProcessUserOptions copies the host's header options (AuthorName,
// OrganizationName, ...) into the document's own file properties
// ("/Zunto/Export/..."), from which its HEADER is written; nothing goes to
// the engine's properties, so one writer's header never reaches another's.
#pragma once

#include "TARVBRepImporter.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"

class St_BaseBRepBody;
class St_BodyTag;
class St_DataElement;
class St_DocumentTag;
class St_GeomSetBody;
class St_ImportContext;
class TARVAttributeExporter;

class TARVStepBRepImporter : public TARVDefaultBRepImporter {
public:
    explicit TARVStepBRepImporter(St_DocumentTag* document);
    ~TARVStepBRepImporter() override;
    const char* GetName() const override { return "TARVStepBRepImporter"; }

    QELMResult ProcessUserOptions() override;
    QELMResult SetExporterOptions(TARVExportRepresentation* source) override;
    QELMResult DoImport(TARVBRepExporter* source) override;
    QELMResult DoPostProcess() override;
    bool AddBody(void* body) override;

    // The bodies written by the last DoImport, in the order handed over
    // (the shared GEOMETRIC_SET last); null entries are bodies the walk
    // found nothing to write for.
    const TARVDynamicArray<St_BodyTag*>& writtenBodies() const { return written_; }

private:
    struct Walk;
    QELMResult writeBodies(TARVBRepExporter* source);
    QELMResult writeOneBody(Walk& walk, int index);
    QELMResult writeLumps(Walk& walk);
    QELMResult writeSolidLumps(Walk& walk);
    QELMResult writeTrimmed(Walk& walk, bool lumps);
    QELMResult writeLumpsAsWire(Walk& walk);
    QELMResult writeSolidWireframe(Walk& walk);
    QELMResult writeWires(Walk& walk);
    QELMResult writeAcorns(Walk& walk);
    // The body goes to the written list; with a body, the kind's observer
    // hears of it, when transfer is set the body's attributes are copied,
    // and the shape the host holds it in styles its representations.
    void keep(Walk& walk, St_BodyTag* body, const char* kind, bool transfer);

    St_DocumentTag* document_;
    TARVDynamicArray<St_BodyTag*> written_;
    St_GeomSetBody* shared_ = nullptr;
};
