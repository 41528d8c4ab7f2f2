/*
 * Turns the bodies a host exporter offers into document bodies, taking the lumps, shells, wires
 * and acorns of each body in that order. DoImport settles the unit, writeBodies gives each body
 * its own Walk, and the group writers pick a form from the options and pass what was made to keep,
 * which records, reports, links and styles it. Wires in the class-2 form bypass keep: they gather
 * in shared_ over the whole run. The entries of written_ are handed to the document after the loop
 * over the bodies, so keep must not rely on their being there yet.
 */
#include "st_brepimporter.h"

#include "TARVAttributeExporter.h"
#include "TARVBRepExporter.h"
#include "TARVConverter.h"
#include "TARVEvents.h"
#include "TARVImporterSummary.h"
#include "TARVOptions.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "Zr_ImportMachine.h"
#include "Zr_Unit.h"
#include "st_attribtransfer.h"
#include "st_brepoptions.h"
#include "st_class2trimwriter.h"
#include "st_document.h"
#include "st_edgesetwriter.h"
#include "st_fileprop.h"
#include "st_geomset.h"
#include "st_geomsetwriter.h"
#include "st_importcontext.h"
#include "st_loopedgesetwriter.h"
#include "st_optiondoc.h"
#include "st_presentationmgr.h"
#include "st_shaperep.h"
#include "st_solidbodywriter.h"
#include "st_tags.h"
#include "st_trimbodywriter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// The option is looked up at each call, and missing is the caller's own default: the class-3
// switches pass false, Zunto_Write_Wire_Class2 passes true.
bool option(const char* key, bool missing) {
    return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), missing);
}

double writeFactor() { return TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0); }

// The writers tell of success through the body they hold. Null means nothing was made, which is
// NotDone; Failure is left for exceptions and a null source.
QELMResult madeOrNotDone(const St_BodyTag* body) {
    return QELMResult(body ? QELMResult::Success : QELMResult::NotDone);
}

// The host's export representation as the target of the write-side
// settings.
class ExportTarget : public St_OptionTarget {
public:
    explicit ExportTarget(TARVExportRepresentation* rep) : rep_(rep) {}
    QELMResult SetOption(const TARVString& key, const TARVValue& value) override { return rep_->SetOption(key, value); }

private:
    // Borrowed for one SetExporterOptions call. A null source is refused there before the adapter
    // is built, so SetOption calls through without a test.
    TARVExportRepresentation* rep_;
};

// Fired by writeWires and by writeAcorns, so a body with both wires and loose points gives it
// twice.
const char* const kWiresLost = "\nBoth write wire class 2 and class 3 is false so no wire data is tranlated\n";

} // namespace

// The state of one body's pass, handed by reference through the group writers. The body identifier
// is empty until writeOneBody has fetched it; x and context are borrowed and shared by all bodies
// of the run.
struct TARVStepBRepImporter::Walk {
    TARVBRepExporter* x;
    St_ImportContext* context;
    TARVIdentifier body;
    int number; // from 1
};

TARVStepBRepImporter::TARVStepBRepImporter(St_DocumentTag* document)
    : TARVDefaultBRepImporter(document), document_(document) {}

TARVStepBRepImporter::~TARVStepBRepImporter() { document_ = nullptr; }

// The document takes its settings from this stage first; then each table row carries one user
// option into one file property. An option that is not set or cannot be read is skipped and does
// not change the result.
QELMResult TARVStepBRepImporter::ProcessUserOptions() {
    if (!document_) return QELMResult(QELMResult::NotDone);
    document_->ProcessUserOptions(this);
    struct Row {
        const char* option;
        const char* property;
    };
    // A new header field needs just a row here. FileName is the one row the loop treats apart, as
    // it is read as a TARVString and converted.
    static const Row kRows[] = {
        {TARVOptionName::AuthorName, "/Zunto/Export/AuthorName"},
        {TARVOptionName::OrganizationName, "/Zunto/Export/OrganizationName"},
        {TARVOptionName::Authorization, "/Zunto/Export/Authorization"},
        {TARVOptionName::FileDescription, "/Zunto/Export/FileDescription"},
        {TARVOptionName::ImplementationLevel, "/Zunto/Export/ImplementationLevel"},
        {TARVOptionName::ProgramName, "/Zunto/Export/ProgramName"},
        {TARVOptionName::DateTimeStamp, "/Zunto/Export/DateTimeStamp"},
        {TARVOptionName::SchemaName, "/Zunto/Export/SchemaName"},
        {TARVOptionName::PreProcessorVersion, "/Zunto/Export/PreProcessorVersion"},
        {TARVOptionName::FileName, "/Zunto/Export/FileName"},
        {"ObjectId", "/Zunto/Export/ObjectId"},
    };
    for (const Row& row : kRows) {
        TARVOption* opt = nullptr;
        if (!GetUserOption(TARVString(row.option), opt).IsSuccess() || !opt) continue;
        Zr_String text;
        if (std::strcmp(row.option, TARVOptionName::FileName) == 0) {
            // A file name may hold any character: written in the file's
            // own string encoding.
            TARVString wide;
            // A name that fails to read or convert drops the row, so a partly converted text does
            // not reach the property.
            if (!opt->GetValue(wide).IsSuccess() ||
                !TARVStringISO1030321Writer::ConvertToASCII(wide, text).IsSuccess())
                continue;
        } else if (!opt->GetValue(text).IsSuccess()) {
            continue;
        }
        if (St_FileProperty* p = document_->fileProperties().createProp(row.property)) p->setProp(text.c_str());
    }
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepBRepImporter::SetExporterOptions(TARVExportRepresentation* source) {
    if (!document_) return QELMResult(QELMResult::NotDone);
    if (!source) return QELMResult(QELMResult::NotDone);
    ExportTarget target(source);
    return St_BrepOptions::SetExporterOptions(&target);
}

// Wraps writeBodies in what must hold for the whole run: the working guard, which lasts until this
// function returns, and the document's unit, which is changed for the source and put back
// afterwards.
QELMResult TARVStepBRepImporter::DoImport(TARVBRepExporter* source) {
    if (!source) return QELMResult(QELMResult::Failure);
    if (!document_) return QELMResult(QELMResult::NotDone);
    // The styles the attribute copy asks for go to this document's managers.
    const St_DocumentLink::AtWork working(*document_);

    // The source's unit chooses the written unit and factors.
    TARVUnit saved = TARVUnit(0);
    bool restore = false;
    TARVConverter* converter = GetTranslationContext();
    TARVDocument* input = converter ? converter->GetInputDocument() : nullptr;
    TARVUnit inputUnit;
    Zr_Unit incoming;
    // The input document, its unit and the mapping to Zr_Unit must all be had. If one is lacking,
    // the document's unit is neither changed nor restored.
    if (input && input->GetUnit(inputUnit).IsSuccess() && GetZrUnitFromTARVUnit(inputUnit, incoming).IsSuccess()) {
        if (!document_->GetUnit(saved).IsSuccess()) saved = TARVUnit(0);
        // The zero unit stands for "nothing to put back". The old unit has to be read before
        // ManageImportUnit, or the import's own unit would be saved in its place.
        restore = saved != TARVUnit(0);
        document_->ManageImportUnit(incoming);
    }
    const QELMResult result = writeBodies(source);
    if (restore) document_->SetUnit(saved);
    return result;
}

QELMResult TARVStepBRepImporter::writeBodies(TARVBRepExporter* source) {
    // Each run hands over its own bodies only.
    written_.clear();
    // Without this a second run would add its wires to the set of the first.
    shared_ = nullptr;
    St_ImportContext context(document_, source->GetDocument());

    int n = 0;
    // A failed count ends the run here, before the stage event is fired and before anything is
    // handed over.
    QELMResult result = source->GetNumberOfBodies(n);
    if (!result.IsSuccess()) return result;
    TARVConversionStageEvent stage("Body", n, 1.0, false);
    VOSKEventBus::Fire(stage);
    for (int i = 0; i < n; ++i) {
        // The exporter counts bodies from 0 and the messages from 1: index 0 is reported as "Body
        // 1".
        Walk walk{source, &context, TARVIdentifier(), i + 1};
        const QELMResult r = writeOneBody(walk, i);
        if (!r.IsSuccess())
            TARVWarningEvent::Fire("Body %d of %d was not written whole (result 0x%x)", i + 1, n, r.code());
        result &= r;
    }
    stage.SetFinished();
    VOSKEventBus::Fire(stage);

    // One source body can have left several entries, for example a solid, a sheet and a set of
    // points, each handed over on its own.
    for (St_BodyTag* body : written_)
        if (body) AddBody(body);
    // Still null when no body had its wires written in the class-2 form. It is appended after the
    // loop above has finished, so that loop does not hand it over a second time.
    if (shared_) {
        written_.append(shared_);
        AddBody(shared_);
    }
    return result;
}

// Runs the four groups under the body's context lock. Their results are merged and not tested in
// between, so a body whose lumps fail can still give its wires and points.
QELMResult TARVStepBRepImporter::writeOneBody(Walk& walk, int index) {
    TARVBRepExporter* x = walk.x;
    QELMResult result = x->GetBody(index, walk.body);
    if (!result.IsSuccess()) return result;
    // Taken once GetBody has succeeded, so the early return above has nothing to release. The
    // normal end, the host's abort and a standard exception each reach a release of their own.
    x->LockBodyContext(walk.body);
    try {
        result &= writeLumps(walk);
        result &= writeTrimmed(walk, false);
        result &= writeWires(walk);
        result &= writeAcorns(walk);
    } catch (const TARVAbortException&) {
        // The abort has to reach the host, so it is thrown on, but the lock must go first. This
        // handler stands before the general one so that an abort is not taken for a fault in one
        // body.
        x->ReleaseBodyContext(walk.body);
        throw;
    } catch (const std::exception& e) {
        TARVWarningEvent::Fire("Body %d could not be written: %s", walk.number, e.what());
        // Replaces what the groups had merged so far. Bodies already given to keep stay in
        // written_ and are still handed over.
        result = QELMResult(QELMResult::Failure);
    }
    x->ReleaseBodyContext(walk.body);
    // Fired for a body that ended in a caught standard exception as well; a failed GetBody or an
    // abort skips it.
    TARVStartTranslateEntityEvent::Fire("Body", "BRep", walk.number);
    return result;
}

QELMResult TARVStepBRepImporter::writeLumps(Walk& walk) {
    int count = -1;
    const QELMResult r = walk.x->GetNumberOfLumpsFromBody(walk.body, count);
    if (count <= 0) return QELMResult(QELMResult::Success);
    if (!r.IsSuccess()) return r;
    // The document's own type and the source's type together choose one way, and so one writer
    // method, for all lumps of the body.
    switch (Zr_ImportMachine::wayFor(walk.context->ownType(), walk.context->sourceType())) {
    case Zr_ImportWay::Topology:
        return writeSolidLumps(walk);
    case Zr_ImportWay::Trim:
        // The method also serves the 2D shells; true makes it take the lumps and skip the shell
        // count.
        return writeTrimmed(walk, true);
    case Zr_ImportWay::Wire:
        return writeLumpsAsWire(walk);
    case Zr_ImportWay::None:
        // No way exists for this pair of types. Nothing is written, and r, known to be a success
        // by now, is the answer.
        break;
    }
    return r;
}

// The switches are asked in order, so class 3 wins when both are on, and the solid writer is used
// when neither is.
QELMResult TARVStepBRepImporter::writeSolidLumps(Walk& walk) {
    if (option(TARVOptionName::Zunto_Write_Solid_Class3, false)) return writeSolidWireframe(walk);
    if (option(TARVOptionName::Zunto_Write_Solid_Class2Trim, false)) {
        St_GeomSetBody* set = nullptr;
        St_Class2TrimWriter::writeSolid(set, walk.body, walk.x);
        // The kind stays "TplgyBody" although a set was written, and keep is called with a null
        // set too, so that the host still hears of the lumps.
        keep(walk, set, "TplgyBody", true);
        return madeOrNotDone(set);
    }
    St_SolidBodyWriter writer(walk.x, walk.context, nullptr, document_);
    writer.writeBody(walk.body);
    // The one call with transfer false: keep copies no body attributes here, but the links and the
    // shape's styling still apply.
    keep(walk, writer.body(), "TplgyBody", false);
    return madeOrNotDone(writer.body());
}

// Reached from the topology way and from the wire way. One writer gathers the edges of all faces,
// so makeBody has to follow the last face and come before body() is read.
QELMResult TARVStepBRepImporter::writeSolidWireframe(Walk& walk) {
    St_EdgeSetWriter writer(walk.x, nullptr, writeFactor());
    TARVBRepExporterUtils::ForEachFaceIn3DLumps(walk.x, walk.body,
                                                [&](const TARVIdentifier& face) { writer.addFaceEdges(face); });
    writer.makeBody();
    keep(walk, writer.body(), "TplgyBody", true);
    return madeOrNotDone(writer.body());
}

// Called by writeLumps for 3D lumps and by writeOneBody for 2D shells; lumps tells which faces
// each writer takes. Class 3 is asked before class 2, and the trimmed body is the default.
QELMResult TARVStepBRepImporter::writeTrimmed(Walk& walk, bool lumps) {
    if (!walk.body.IsValid()) return QELMResult(QELMResult::NotDone);
    if (!lumps) {
        // Just the shells are counted here, as writeLumps has already found lumps before it calls.
        int count = -1;
        if (!walk.x->GetNumberOfShellsFromBody(walk.body, count).IsSuccess() || count < 1)
            return QELMResult(QELMResult::Success);
    }
    // The host asked for no trimmed faces.
    if (!option(TARVOptionName::Zunto_Import_Mode_Solid_Trim, true)) return QELMResult(QELMResult::Success);

    // The common base type lets one keep and one result serve the three forms. The pointer is used
    // after the writer's block has ended, so a writer put in here must not delete its body.
    St_BodyTag* made = nullptr;
    if (option(TARVOptionName::Zunto_Write_Trim_Class3, false)) {
        St_LoopEdgeSetWriter writer(writeFactor());
        St_BaseBRepBody* body = nullptr;
        if (lumps) writer.writeBody(walk.body, walk.x, body);
        else writer.writeShells(walk.body, walk.x, body);
        made = body;
    } else if (option(TARVOptionName::Zunto_Write_Trim_Class2Trim, false)) {
        St_GeomSetBody* set = nullptr;
        if (lumps) St_Class2TrimWriter::writeSolid(set, walk.body, walk.x);
        else St_Class2TrimWriter::writeSheet(set, walk.body, walk.x);
        made = set;
    } else {
        St_TrimBodyWriter writer(walk.x, walk.context, nullptr, document_);
        if (lumps) writer.writeLumps(walk.body);
        else writer.writeShells(walk.body);
        made = writer.body();
    }
    keep(walk, made, "TrimBody", true);
    return madeOrNotDone(made);
}

// The solid's class-3 switch goes before the wire's. The geometric set is the default here, and
// Zunto_Write_Wire_Class2 is not asked, unlike in writeWires.
QELMResult TARVStepBRepImporter::writeLumpsAsWire(Walk& walk) {
    if (option(TARVOptionName::Zunto_Write_Solid_Class3, false)) return writeSolidWireframe(walk);
    St_BodyTag* made = nullptr;
    if (option(TARVOptionName::Zunto_Write_Wire_Class3, false)) {
        St_BodyEdgeSetWriter writer(walk.x, nullptr);
        writer.writeLumpEdges(walk.body);
        made = writer.body();
    } else {
        St_GeomSetWriter writer(walk.x, walk.context, nullptr, document_);
        writer.writeLumpEdges(walk.body);
        made = writer.body();
    }
    keep(walk, made, "WireBody", true);
    return madeOrNotDone(made);
}

QELMResult TARVStepBRepImporter::writeWires(Walk& walk) {
    if (!walk.body.IsValid()) return QELMResult(QELMResult::NotDone);
    int count = -1;
    if (!walk.x->GetNumberOfWiresFromBody(walk.body, count).IsSuccess() || count < 1)
        return QELMResult(QELMResult::Success);
    if (option(TARVOptionName::Zunto_Write_Wire_Class3, false)) {
        St_BodyEdgeSetWriter writer(walk.x, nullptr);
        writer.writeWireEdges(walk.body);
        keep(walk, writer.body(), "WireBody", true);
        return madeOrNotDone(writer.body());
    }
    // Wires go in the class-2 form unless the host turned it off.
    if (option(TARVOptionName::Zunto_Write_Wire_Class2, true)) {
        St_GeomSetWriter writer(walk.x, walk.context, nullptr, document_);
        // The call starts the shared set for the first body with wires, and later bodies add to
        // it. As the set belongs to no single body, keep is not called, and added, not a body
        // pointer, decides the result.
        const bool added = writer.writeWireBodyEdges(walk.body, shared_);
        return QELMResult(added ? QELMResult::Success : QELMResult::NotDone);
    }
    TARVWarningEvent::Fire("%s", kWiresLost);
    return QELMResult(QELMResult::NotDone);
}

// Unlike the wires, the points of each body get a set of their own, which goes through keep. Class
// 3 is asked first, so with both switches on the points are not written.
QELMResult TARVStepBRepImporter::writeAcorns(Walk& walk) {
    if (!walk.body.IsValid()) return QELMResult(QELMResult::NotDone);
    int count = -1;
    if (!walk.x->GetNumberOfAcornsFromBody(walk.body, count).IsSuccess() || count < 1)
        return QELMResult(QELMResult::Success);
    if (option(TARVOptionName::Zunto_Write_Wire_Class3, false)) {
        TARVWarningEvent::Fire("Body %d: loose points have no wireframe form and are not written", walk.number);
        return QELMResult(QELMResult::NotDone);
    }
    if (option(TARVOptionName::Zunto_Write_Wire_Class2, true)) {
        St_GeomSetWriter writer(walk.x, walk.context, nullptr, document_);
        writer.writeAcornVertices(walk.body);
        keep(walk, writer.body(), "WireBody", true);
        return madeOrNotDone(writer.body());
    }
    TARVWarningEvent::Fire("%s", kWiresLost);
    return QELMResult(QELMResult::NotDone);
}

// The order is record, report, link, copy attributes, style. A null body is allowed: at most a
// report is made and the rest is passed over.
void TARVStepBRepImporter::keep(Walk& walk, St_BodyTag* body, const char* kind, bool transfer) {
    if (body) written_.append(body);
    // The host hears of a solid lump even when nothing was made of it.
    if (body || std::strcmp(kind, "TplgyBody") == 0) walk.context->report(kind, walk.body.GetObject(), body);
    // A compound stands for its members.
    if (body && body->isCompound()) {
        // Just the members are linked to the source body, while the compound itself is what
        // written_ holds.
        for (St_BodyTag* member : body->getCompoundBodyList())
            walk.context->link(walk.body, member, TARVBRepExporter::TARVBRepTypeBody);
    } else if (body) {
        walk.context->link(walk.body, body, TARVBRepExporter::TARVBRepTypeBody);
    }
    if (!body) return;
    // One switch is enough to go on; with both off the work ends after the links.
    if (!St_AttribTransfer::translateAttributes() && !St_AttribTransfer::layersSeparately()) return;
    TARVAttributeExporter* attributes = nullptr;
    if (!walk.x->GetAttributeExporter(attributes).IsSuccess()) attributes = nullptr;
    St_AttribTransfer transferer(document_);
    if (transfer) transferer.apply(walk.body, dynamic_cast<St_DataElement*>(body), attributes, true);

    // The shape the host holds the body in styles each representation the
    // body is written in; its styled item goes before the body's when the
    // body was styled last.
    TARVIdentifier shape;
    bool last = true;
    if (!TARVShapeOfBody(attributes, walk.body, shape, last)) return;
    // Members come first and the compound last; a plain body makes a list of one.
    TARVDynamicArray<St_BodyTag*> members;
    if (body->isCompound()) members = body->getCompoundBodyList();
    members.append(body);
    std::vector<St_DataElement*> reps;
    for (St_BodyTag* member : members) {
        auto* rep = member ? static_cast<St_DataElement*>(member->getBrep()) : nullptr;
        if (!rep) continue;
        // Members may share a representation, which is styled once. If two members hold the same
        // one, applyShape runs for the first alone, while placeBefore, when last is false, runs
        // for both.
        if (std::find(reps.begin(), reps.end(), rep) == reps.end()) {
            reps.push_back(rep);
            transferer.applyShape(shape, rep, attributes);
        }
        if (!last) St_MechDesGeomPresRepMgr::instance().placeBefore(rep, dynamic_cast<St_DataElement*>(member));
    }
}

bool TARVStepBRepImporter::AddBody(void* body) { return document_ && document_->AddBody(body, false); }

// Counts what the document holds, not written_, so bodies that were in it before the last run
// count too.
QELMResult TARVStepBRepImporter::DoPostProcess() {
    if (!document_) return QELMResult(QELMResult::NotDone);
    TARVImporterSummary* summary = nullptr;
    // The summary may not have been made yet, so it is set up on demand and asked for again.
    // Having none after that is no error; the counts are simply not given.
    if (!GetSummary(summary).IsSuccess() || !summary) {
        InitializeTARVImporterSummary();
        if (!GetSummary(summary).IsSuccess()) summary = nullptr;
    }
    if (!summary) return QELMResult(QELMResult::Success);

    struct Item {
        const char* name;
        // Holds the long and the short name of each entity, so a body matches under either.
        // Unfilled places are null, which the search has to test before comparing.
        const char* entities[6];
        long long count;
    };
    Item items[] = {
        {"Solid Bodies", {"MANIFOLD_SOLID_BREP", "MNSLBR", "BREP_WITH_VOIDS", "BRWTVD", "FACETED_BREP", "FCTBR"}, 0},
        {"Sheet Bodies", {"SHELL_BASED_SURFACE_MODEL", "SBSM", "FACE_BASED_SURFACE_MODEL", "FBSM"}, 0},
        {"Wire Bodies", {"SHELL_BASED_WIREFRAME_MODEL", "SBWM", "EDGE_BASED_WIREFRAME_MODEL", "EBWM"}, 0},
        {"Geometric Sets", {"GEOMETRIC_SET", "GMTST"}, 0},
        {"Curve Sets", {"GEOMETRIC_CURVE_SET", "GMCRST"}, 0},
    };
    // Names must match whole, and the first hit returns, so a body counts once at most. A body
    // named "BRWTVD" raises "Solid Bodies" by one; a name in no list is not counted.
    auto count = [&](const St_BodyTag* body) {
        const char* name = body ? body->getName() : nullptr;
        if (!name || !*name) return;
        for (Item& item : items)
            for (const char* e : item.entities)
                if (e && std::strcmp(e, name) == 0) {
                    ++item.count;
                    return;
                }
    };
    for (St_BodyTag* body : document_->getSolids()) {
        if (body && body->isCompound()) {
            // A compound counts as its members.
            for (St_BodyTag* member : body->getCompoundBodyList()) count(member);
        } else {
            count(body);
        }
    }
    // Kinds with a count of zero are added as well.
    for (const Item& item : items) summary->AddItem(TARVString(item.name), item.count);
    return QELMResult(QELMResult::Success);
}
