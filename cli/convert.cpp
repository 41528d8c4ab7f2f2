#include "convert.h"

#include "TARVBRepExporter.h"
#include "TARVBRepImporter.h"
#include "TARVConverter.h"
#include "TARVFile.h"
#include "TARVImporterSummary.h"
#include "TARVNativeBRepExporter.h"
#include "TARVNativeModel.h"
#include "TARVReferenceCount.h"
#include "Zr_ErrMgr.h"
#include "exchange.h"
#include "st_document.h"
#include "st_measures.h"
#include "st_ref.h"
#include "TARVOptions.h"

#include <cmath>
#include <cstdio>

ZuntoConversion ZuntoConvert(ZuntoExchange& x, const std::string& in, const std::string& out, bool progress) {
    ZuntoConversion c;
    const size_t warningsBefore = TARVRecorder::count(TARVRecordKind::Warning);
    if (!x.read(in, progress)) {
        c.error = x.errorWords();
        return c;
    }
    St_DocumentTag* reader = x.document();
    // The host writes with the accuracy of the geometry it hands over (the
    // largest the file's contexts give): other systems join edges to faces
    // within it.
    double accuracy = 0.0;
    for (const St_DataElement* e : reader->getRepository().elements())
        if (const auto* u = St_Cast<St_UncertaintyMeasrWUnit>(e))
            if (std::isfinite(u->getValue()) && u->getValue() > accuracy) accuracy = u->getValue();

    // The host's model of the file's bodies, in the file's length unit.
    TARVReferenceHandle<TARVDocument> model(new TARVNativeDocument());
    auto* native = static_cast<TARVNativeDocument*>(model.get());
    {
        TARVExportRepresentation* made = nullptr;
        if (!reader->GetKorvaneExportRep(TARVRepType("BRep"), made).IsSuccess() || !made) {
            c.error = "the reader document hands out no B-rep stage";
            return c;
        }
        TARVReferenceHandle<TARVExportRepresentation> stage(made);
        auto* brep = dynamic_cast<TARVBRepExporter*>(made);
        if (!brep || !brep->DoPreProcess().IsSuccess()) {
            c.error = "the full load of the document failed";
            return c;
        }
        if (!native->Fill(brep).IsSuccess()) {
            c.error = "the bodies could not be taken from the file";
            return c;
        }
        TARVUnit unit;
        if (reader->GetUnit(unit).IsSuccess()) native->SetUnit(unit);
    }
    x.releaseDocument();

    c.bodies = native->GetNumberOfBodies();
    for (int i = 0; i < c.bodies; ++i) {
        const TARVNativeCounts n = native->GetBody(i)->counts();
        c.faces += n.faces;
        c.edges += n.edges + n.wireEdges;
        c.vertices += n.vertices + n.acornVertices;
    }
    // What the writers' attribute rule copies: colours with
    // Zunto_TranslateAttributes on, layers with it or with
    // Zunto_Read_TransferLayerAttribs.
    auto on = [](const char* key) {
        return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), false);
    };
    const bool colours = on(TARVOptionName::Zunto_TranslateAttributes);
    const bool layers = colours || on(TARVOptionName::Zunto_Read_TransferLayerAttribs);
    auto carried = [&](const TARVNativeAttributes& a) {
        c.coloured += colours && a.hasColor;
        c.layered += layers && a.hasLayerName;
    };
    for (int i = 0; i < c.bodies; ++i) {
        const TARVNativeBody* body = native->GetBody(i);
        carried(body->attributes);
        for (const TARVNativeFace* face : body->faces()) carried(face->attributes);
    }
    for (const auto& e : native->edges()) carried(e->attributes);
    for (const auto& v : native->vertices()) carried(v->attributes);

    TARVDocument* made = nullptr;
    if (TARVStepCreateWriterDocument(&made) != 0 || !made) {
        c.error = "cannot make a writer document";
        return c;
    }
    TARVReferenceHandle<TARVDocument> writerHandle(made);
    auto* writer = dynamic_cast<St_DocumentTag*>(made);
    writer->Initialize();
    if (accuracy > 0.0)
        if (TARVOption* tolerance = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Write_Tolerance)))
            tolerance->SetValue(TARVValue(accuracy));
    TARVConverter translation(native, writer);
    {
        TARVImportRepresentation* rep = nullptr;
        if (!writer->GetKorvaneImportRep(TARVRepType("BRep"), rep).IsSuccess() || !rep) {
            c.error = "the writer document hands out no B-rep stage";
            return c;
        }
        TARVReferenceHandle<TARVImportRepresentation> stage(rep);
        auto* importer = dynamic_cast<TARVBRepImporter*>(rep);
        TARVNativeBRepExporter source(native);
        importer->ProcessUserOptions();
        importer->SetExporterOptions(&source);
        c.importResult = importer->DoImport(&source).code();
        importer->DoPostProcess();
        TARVImporterSummary* summary = nullptr;
        if (importer->GetSummary(summary).IsSuccess() && summary)
            for (const TARVImporterSummary::Item& item : summary->GetItems())
                c.written.emplace_back(item.name.toUtf8(), item.count);
    }

    const TARVFileHandle target =
        out == "-" ? TARVFileHandle::OnStream(stdout) : TARVFileHandle::OnPath(out.c_str());
    const QELMResult saved = writer->Save(target);
    if (out == "-" && std::fflush(stdout) != 0) c.error = "writing to standard output failed";
    else if (saved.code() == QELMResult::NotDone)
        c.error = c.bodies == 0 ? "nothing to write: the file has no body the host takes"
                                : "nothing to write: none of the " + std::to_string(c.bodies) + " bodies could be written";
    else if (!saved.IsSuccess()) c.error = "writing " + out + " failed";
    c.warnings = TARVRecorder::count(TARVRecordKind::Warning) - warningsBefore;
    c.ok = c.error.empty();
    return c;
}
