#include "convert.h"

#include "TARVBRepExporter.h"
#include "TARVAssemblyExporter.h"
#include "TARVAssemblyImporter.h"
#include "TARVBRepImporter.h"
#include "TARVDocumentFeature.h"
#include "TARVConverter.h"
#include "TARVFile.h"
#include "TARVImporterSummary.h"
#include "TARVNativeAssembly.h"
#include "TARVNativeAssemblyExporter.h"
#include "TARVNativeBRepExporter.h"
#include "TARVNativeModel.h"
#include "TARVReferenceCount.h"
#include "Zr_ErrMgr.h"
#include "exchange.h"
#include "st_document.h"
#include "st_assembly_usage.h"
#include "st_contexts.h"
#include "st_measures.h"
#include "st_repitems.h"
#include "st_ref.h"
#include "st_generic.h"
#include "st_shaperep.h"
#include "st_units.h"
#include "TARVOptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// The stage the document hands out for the type, held while this lives;
// null when there is none of that kind.
template <class Stage, class Rep>
struct Held {
    TARVReferenceHandle<Rep> handle;
    Stage* stage = nullptr;
};

template <class Stage>
Held<Stage, TARVExportRepresentation> exportStage(TARVDocument& doc, const char* type) {
    Held<Stage, TARVExportRepresentation> h;
    TARVExportRepresentation* rep = nullptr;
    if (!doc.GetKorvaneExportRep(TARVRepType(type), rep).IsSuccess() || !rep) return h;
    h.handle = TARVReferenceHandle<TARVExportRepresentation>(rep);
    h.stage = dynamic_cast<Stage*>(rep);
    return h;
}

template <class Stage>
Held<Stage, TARVImportRepresentation> importStage(TARVDocument& doc, const char* type) {
    Held<Stage, TARVImportRepresentation> h;
    TARVImportRepresentation* rep = nullptr;
    if (!doc.GetKorvaneImportRep(TARVRepType(type), rep).IsSuccess() || !rep) return h;
    h.handle = TARVReferenceHandle<TARVImportRepresentation>(rep);
    h.stage = dynamic_cast<Stage*>(rep);
    return h;
}

void addSummary(TARVImportRepresentation& stage, ZuntoConversion& c) {
    TARVImporterSummary* summary = nullptr;
    if (stage.GetSummary(summary).IsSuccess() && summary)
        for (const TARVImporterSummary::Item& item : summary->GetItems())
            c.written.emplace_back(item.name.toUtf8(), item.count);
}

// What the writers' attribute rule copies: colours with
// Zunto_TranslateAttributes on, layers with it or with
// Zunto_Read_TransferLayerAttribs.
void countRead(const TARVNativeDocument& model, ZuntoConversion& c) {
    auto on = [](const char* key) {
        return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), false);
    };
    const bool colours = on(TARVOptionName::Zunto_TranslateAttributes);
    const bool layers = colours || on(TARVOptionName::Zunto_Read_TransferLayerAttribs);
    auto carried = [&](const TARVNativeAttributes& a) {
        c.coloured += colours && a.hasColor;
        c.layered += layers && a.hasLayerName;
    };
    const int bodies = model.GetNumberOfBodies();
    c.bodies += bodies;
    for (int i = 0; i < bodies; ++i) {
        const TARVNativeBody* body = model.GetBody(i);
        const TARVNativeCounts n = body->counts();
        c.faces += n.faces;
        c.edges += n.edges + n.wireEdges;
        c.vertices += n.vertices + n.acornVertices;
        carried(body->attributes);
        for (const TARVNativeFace* face : body->faces()) carried(face->attributes);
    }
    for (const auto& e : model.edges()) carried(e->attributes);
    for (const auto& v : model.vertices()) carried(v->attributes);
}

// The largest uncertainty the context assigns; 0 when it assigns none.
double contextAccuracy(const St_DataElement* context) {
    const St_Value* parts = St_ComplexParts(context);
    if (!parts) return 0.0;
    const auto* assigned = dynamic_cast<const St_GlobalUncertaintyAssContext*>(
        parts->findPart(St_GlobalUncertaintyAssContext::kLongName, St_GlobalUncertaintyAssContext::kShortName));
    double largest = 0.0;
    if (assigned)
        for (const St_DataElement* e : assigned->uncertainty)
            if (const auto* u = St_Cast<St_UncertaintyMeasrWUnit>(e))
                if (std::isfinite(u->getValue()) && u->getValue() > largest) largest = u->getValue();
    return largest;
}

// A tree worth carrying: some root places components.
bool placesComponents(const TARVNativeAssemblyDocument& model) {
    for (const TARVNativeInstance* root : model.roots())
        if (root && root->definition && root->definition->assembly && !root->definition->components.empty())
            return true;
    return false;
}

} // namespace

ZuntoConversion ZuntoConvert(ZuntoExchange& x, const std::string& in, const std::string& out, bool progress) {
    ZuntoConversion c;
    const size_t warningsBefore = TARVRecorder::count(TARVRecordKind::Warning);
    auto since = [last = std::chrono::steady_clock::now()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(now - last).count();
        last = now;
        return s;
    };
    if (!x.read(in, progress)) {
        c.error = x.errorWords();
        return c;
    }
    c.seconds.parse = since();
    St_DocumentTag* reader = x.document();
    // The host writes with the accuracy of the geometry it hands over (the
    // largest the contexts of the file's bodies give, else the largest any
    // context gives): other systems join edges to faces within it. The
    // contexts of placements and styles alone may be far coarser.
    double accuracy = 0.0, anyAccuracy = 0.0;
    bool usages = false, mapped = false;
    for (const St_DataElement* e : reader->getRepository().elements()) {
        if (const auto* u = St_Cast<St_UncertaintyMeasrWUnit>(e))
            if (std::isfinite(u->getValue()) && u->getValue() > anyAccuracy) anyAccuracy = u->getValue();
        if (const auto* rep = St_Cast<St_BrepShapeRep>(e))
            if (!rep->getBrepBodies().isEmpty()) accuracy = std::max(accuracy, contextAccuracy(rep->getRepContext()));
        usages = usages || St_Cast<St_NxtAssmUsage>(e);
        mapped = mapped || St_Cast<St_MappedItem>(e);
    }
    if (accuracy <= 0.0) accuracy = anyAccuracy;

    // The host's model of the file, in the file's length unit: its tree when
    // the file places components by assembly usages or mapped items (each
    // part's bodies in a document of its own), else its bodies and selection
    // sets.
    TARVReferenceHandle<TARVNativeAssemblyDocument> model(new TARVNativeAssemblyDocument());
    if (usages || mapped) {
        auto assembly = exportStage<TARVAssemblyExporter>(*reader, "Assembly");
        if (assembly.stage) {
            TARVReferenceHandle<TARVNativeAssemblyDocument> tree(new TARVNativeAssemblyDocument());
            auto makePart = [](const TARVString&) {
                TARVDocument* made = nullptr;
                TARVStepCreateReaderDocument(&made);
                return TARVReferenceHandle<TARVDocument>(made);
            };
            if (tree->FillTree(assembly.stage, makePart).IsSuccess() && placesComponents(*tree)) {
                model = tree;
                c.tree = true;
            }
        }
    }
    if (!c.tree) {
        auto brep = exportStage<TARVBRepExporter>(*reader, "BRep");
        if (!brep.stage) {
            c.error = "the reader document hands out no B-rep stage";
            return c;
        }
        if (!brep.stage->DoPreProcess().IsSuccess()) {
            c.error = "the full load of the document failed";
            return c;
        }
        if (!model->Fill(brep.stage).IsSuccess()) {
            c.error = "the bodies could not be taken from the file";
            return c;
        }
    }
    {
        // Of a tree, the members are the part documents' objects.
        auto sets = exportStage<TARVDocumentFeatureExporter>(*reader, "DocumentFeature");
        if (sets.stage) model->FillSelectionSets(sets.stage);
    }
    {
        TARVUnit unit;
        if (reader->GetUnit(unit).IsSuccess()) model->SetUnit(unit);
    }
    x.releaseDocument();
    c.seconds.hostModel = since();

    if (c.tree) {
        // Each part once, however often it is placed.
        for (const auto& d : model->definitions())
            if (d->part) countRead(*d->part, c);
    } else {
        countRead(*model, c);
    }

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
    {
        TARVConverter translation(model.get(), writer);
        if (c.tree) {
            auto stage = importStage<TARVAssemblyImporter>(*writer, "Assembly");
            if (!stage.stage) {
                c.error = "the writer document hands out no assembly stage";
                return c;
            }
            TARVNativeAssemblyExporter source(model.get());
            stage.stage->ProcessUserOptions();
            stage.stage->SetExporterOptions(&source);
            // A tree placed by mapped items alone is written as mapped items:
            // placed by usages, its parts would read back as sub-assemblies.
            TARVOption* form = TARVInternalOptionManager::GetOption(
                TARVString(TARVOptionName::Zunto_Write_WriteAssemAsCtxtDepShapeRep));
            const bool contextDependent = TARVOptionUtils::GetBoolValue(form, true);
            if (form && !usages) form->SetValue(TARVValue(false));
            c.importResult = stage.stage->DoImport(&source).code();
            if (form) form->SetValue(TARVValue(contextDependent));
            stage.stage->DoPostProcess();
            addSummary(*stage.stage, c);
        } else {
            auto stage = importStage<TARVBRepImporter>(*writer, "BRep");
            if (!stage.stage) {
                c.error = "the writer document hands out no B-rep stage";
                return c;
            }
            TARVNativeBRepExporter source(model.get());
            stage.stage->ProcessUserOptions();
            stage.stage->SetExporterOptions(&source);
            c.importResult = stage.stage->DoImport(&source).code();
            stage.stage->DoPostProcess();
            addSummary(*stage.stage, c);
        }
        // The sets after the bodies: their members are what was written (of
        // a tree, in the parts' documents).
        if (model->CountSelectionSets() > 0) {
            auto sets = importStage<TARVDocumentFeatureImporter>(*writer, "DocumentFeature");
            if (sets.stage) {
                TARVNativeDocFeatureExporter setSource(model.get());
                sets.stage->DoImport(&setSource);
                sets.stage->DoPostProcess();
                addSummary(*sets.stage, c);
            }
        }
    }

    c.seconds.entities = since();

    const TARVFileHandle target =
        out == "-" ? TARVFileHandle::OnStream(stdout) : TARVFileHandle::OnPath(out.c_str());
    const QELMResult saved = writer->Save(target);
    c.seconds.save = since();
    if (out == "-" && std::fflush(stdout) != 0) c.error = "writing to standard output failed";
    else if (saved.code() == QELMResult::NotDone)
        c.error = c.bodies == 0 ? "nothing to write: the file has no body the host takes"
                                : "nothing to write: none of the " + std::to_string(c.bodies) + " bodies could be written";
    else if (!saved.IsSuccess()) c.error = "writing " + out + " failed";
    c.warnings = TARVRecorder::count(TARVRecordKind::Warning) - warningsBefore;
    c.ok = c.error.empty();
    return c;
}
