/*
 * Presents a loaded STEP document as an assembly tree that a converter walks through identifiers:
 * root instances, their definitions, child instances, names, transforms and part documents.
 * DoPreProcess loads the document and makes the root instances; until it has run, the root
 * component list is empty. From there the walk alternates: GetComponentDefinition leads from an
 * instance to its definition, IsAssembly tells whether GetComponent can descend into it, and
 * GetPartDocument fills a document for a part. Identifiers hold plain pointers to tree items, so
 * they must not be used after this exporter or the document is gone.
 */
#include "st_assemblyexporter.h"

#include "TARVConverter.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "st_assemblycreator.h"
#include "st_assemblytags.h"
#include "st_attribexporter.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "st_partnamemaker.h"
#include "st_repitems.h"
#include "st_shapecontainer.h"
#include "st_shaperep.h"

#include <cstring>
#include <string>

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

// The cast has no run-time check. It holds because instanceId and definitionId take a
// St_BRepItem*, so a derived pointer is converted to that base before it is stored; keep building
// identifiers through those two.
St_BRepItem* itemOf(const TARVIdentifier& id) { return static_cast<St_BRepItem*>(id.GetObject()); }

// A null item or an item whose name() is null matches nothing, so callers can test without
// checking first.
bool named(const St_BRepItem* item, const char* text) {
    const char* n = item ? item->name() : nullptr;
    return n && std::strcmp(n, text) == 0;
}

// The file's string form decoded into the host string.
QELMResult decode(const Zr_String& text, TARVString& out) {
    return TARVStringISO1030321Reader::ConvertFromASCII(text.c_str(), text.length(), out);
}

// A name the element keeps as a host string (each unit one byte of the file).
Zr_String fileText(const TARVString& text) { return text.toZrString(); }

// The type name of an instance: what it is.
const char* instanceTypeName(const St_BRepItem* item) {
    // The specific classes come first because the last line takes whatever is left, the
    // RootReference instances included.
    if (dynamic_cast<const St_PartPlacementTag*>(item)) return "St_PartPlacement";
    if (dynamic_cast<const St_ShapeContainerRef*>(item)) return "St_ShapeContainerRef";
    // Recognised by its name() text, not by its class; GetComponentName makes the same test before
    // it casts.
    if (named(item, St_MappedItem::kLongName)) return "St_MappedItem";
    return "St_AssemRefTag";
}

// One row of the stage's option table: a host user option, the type its
// value is read as, and the internal options it sets.
struct OptionRow {
    const char* user;
    // ProcessUserOptions knows two cases: Bool, and everything else read as a double. A row of
    // another type needs a branch of its own there.
    TARVValue::Type type;
    // Entries a row does not fill are null, and the first null ends the loop over the targets. A
    // row with more than three targets needs a larger array.
    const char* targets[3];
};

// One user value goes unchanged to every target of its row: TranslateAttributes set to false turns
// off all three options listed with it.
const OptionRow kRows[] = {
    {"TranslateAttributes", TARVValue::Bool,
     {TARVOptionName::Zunto_TranslateAttributes, TARVOptionName::Zunto_Write_ColorTransfer,
      TARVOptionName::Zunto_Import_ColorTransfer}},
    {TARVOptionName::TranslateClassIIIWires, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class3Wires}},
    {TARVOptionName::TranslateClassIIWires, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class2Wires}},
    {TARVOptionName::ProductDefBasedRead, TARVValue::Bool, {TARVOptionName::Zunto_Read_ProductDefintionBased}},
    {TARVOptionName::TranslateClassIVFaces, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class4Faces}},
    {TARVOptionName::TranslateClassIIFaces, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class2Faces}},
    {TARVOptionName::ReadProduct1stField, TARVValue::Bool, {TARVOptionName::Zunto_Read_Product1stField}},
    {TARVOptionName::TranslateClassVFacetedSolid, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class5FacetedSolid}},
    {TARVOptionName::TranslateClassVISolid, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class6Solid}},
    {TARVOptionName::InterpretAngleAsDegree, TARVValue::Bool, {TARVOptionName::Zunto_Read_InterpretAngleAsDegreeIfReqd}},
    {TARVOptionName::OverrideFaceColorWithBodyColor, TARVValue::Bool,
     {TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor}},
    {"TranslateFreePoints", TARVValue::Bool, {TARVOptionName::Zunto_Read_ReadFreePoints}},
    // The layer row also switches AP214 output on (below).
    {"TranslateLayersAndFilters", TARVValue::Bool, {TARVOptionName::Zunto_Read_TransferLayerAttribs}},
    {TARVOptionName::EnableMultiLumpBody, TARVValue::Bool,
     {TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart}},
    {TARVOptionName::TranslateStepClassI, TARVValue::Bool, {TARVOptionName::Zunto_Read_Class1}},
    {TARVOptionName::ExplodeClassIIWires, TARVValue::Bool, {TARVOptionName::Zunto_Import_Explode_Class2Wires}},
    {TARVOptionName::TranslateClassIVAsTrim, TARVValue::Bool, {TARVOptionName::Zunto_Import_Class4Faces_AsTrim}},
    {TARVOptionName::TranslateAllClass2SheetsInSingleBody, TARVValue::Bool,
     {TARVOptionName::Zunto_Read_Class2SurfsInSingleMultiLumpedBody}},
    {"TranslateSelectionSets", TARVValue::Bool, {TARVOptionName::Zunto_Read_TransferSelectionSet}},
    {TARVOptionName::CreateMultiLumpBody, TARVValue::Bool, {TARVOptionName::Zunto_Read_CreateMultiLumpBody}},
    {"ReadScaleFactor", TARVValue::Double, {TARVOptionName::Zunto_ReadScaleFactor}},
    {"AddTopNodeForFreeParts", TARVValue::Bool, {"/Zunto/AddTopNodeForFreeParts"}},
};

} // namespace

// A root instance: the definition at the identity, without a name.
class TARVStepAssemblyExporter::RootReference : public St_AssemRefTag {
public:
    explicit RootReference(St_AssemDefTag* definition) : definition_(definition) {}
    const char* name() const override { return "ROOT_REFERENCE"; }
    // Sends GetComponentDefinition down its reference branch, which answers getDefinition(). With
    // false, the root would be tried as a part placement and get no definition.
    bool isSubAssm() const override { return true; }
    TARVMorph3D getMorph() const override { return TARVMorph3D(1.0); }
    St_AssemDefTag* getDefinition() const override { return definition_; }

private:
    // Not owned: it points to a root of the document or to the exporter's free-parts node, and
    // either must outlive this reference.
    St_AssemDefTag* definition_;
};

// A null document is accepted here. The name maker then gets a null product structure,
// DoPreProcess fails, and GetNumberOfRoots and GetRoot answer NotDone.
TARVStepAssemblyExporter::TARVStepAssemblyExporter(St_DocumentTag* document)
    : TARVDefaultAssemblyExporter(document), document_(document),
      attributes_(std::make_unique<TARVStepAttributeExporter>()),
      names_(std::make_unique<St_PartNameMaker>(document ? document->productStructure() : nullptr)) {}

TARVStepAssemblyExporter::~TARVStepAssemblyExporter() {
    // The references before the node they hang below, the node before its
    // part.
    roots_.clear();
    // Clearing by hand fixes this order whatever the order in which the members are declared. The
    // entries of roots_ are plain pointers to these objects, which is why that list is emptied
    // first.
    references_.clear();
    freeParts_.reset();
    freePart_.reset();
}

TARVIdentifier TARVStepAssemblyExporter::instanceId(St_BRepItem* instance) {
    return TARVIdentifier(instance, TARVAssemblyTypeComponentInstance, this, instanceTypeName(instance));
}

TARVIdentifier TARVStepAssemblyExporter::definitionId(St_BRepItem* definition, const char* typeName) {
    return TARVIdentifier(definition, TARVAssemblyTypeComponentDefinition, this, typeName);
}

// ---- stage ---------------------------------------------------------------------

QELMResult TARVStepAssemblyExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("Assembly");
    return done();
}

// Copies the host's user options to the internal options, row by row. A user option that is absent
// leaves its targets as they were; one whose value cannot be read gives a warning and is skipped,
// and the remaining rows are still handled.
QELMResult TARVStepAssemblyExporter::ProcessUserOptions() {
    for (const OptionRow& row : kRows) {
        TARVOption* user = nullptr;
        if (!GetUserOption(TARVString(row.user), user).IsSuccess() || !user) continue;
        TARVValue value;
        bool flag = false;
        double number = 0.0;
        const bool read = row.type == TARVValue::Bool ? user->GetValue(flag).IsSuccess()
                                                      : user->GetValue(number).IsSuccess();
        if (!read) {
            TARVWarning::Printf("User option %s: the value does not read as %s; it is not applied", row.user,
                                TARVValue::TypeName(row.type));
            continue;
        }
        value = row.type == TARVValue::Bool ? TARVValue(flag) : TARVValue(number);
        for (const char* target : row.targets) {
            if (!target) break;
            // A target the option manager does not know is passed over silently, and the row's
            // other targets are still set.
            if (TARVOption* option = TARVInternalOptionManager::GetOption(TARVString(target))) option->SetValue(value);
        }
        // Works in one direction only: true also switches the AP214 option on, while false leaves
        // that option at its present value.
        if (row.type == TARVValue::Bool && flag && std::strcmp(row.user, "TranslateLayersAndFilters") == 0)
            if (TARVOption* ap214 = TARVInternalOptionManager::GetOption(
                    TARVString(TARVOptionName::Zunto_Export_FileProperties_StepAP214)))
                ap214->SetValue(true);
    }
    return done();
}

QELMResult TARVStepAssemblyExporter::GetRequiredOptions(TARVOptions& options) {
    options.AddOption(TARVString("HealAssemBodiesAfterCompleteTranslation"), true);
    return done();
}

QELMResult TARVStepAssemblyExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    exporter = attributes_.get();
    return done();
}

// Runs its work once. With two root definitions and no free-parts node, references_ and roots_
// both end with two entries; with the node, references_ holds three (the node's own and two below
// it) and roots_ only one.
QELMResult TARVStepAssemblyExporter::DoPreProcess() {
    if (built_) return done();
    if (!document_) return QELMResult(QELMResult::Failure);
    const QELMResult loaded = document_->LoadEntities();
    if (!loaded.IsSuccess()) {
        // What a failed load left is no tree.
        TARVError::Printf("PreProcess failed.");
        return loaded;
    }
    // Set only after a successful load, so a call after a failed load tries again, while a call
    // after a good one returns at the top and adds no second set of roots.
    built_ = true;
    const TARVDynamicArray<St_AssemDefTag*> definitions = document_->GetAssemblies();
    const int solids = document_->GetNumberOfSolids();
    if (TARVOptionUtils::GetBoolValue(St_OptionDoc::AddTopNodeForFreeParts, false) && solids >= 1) {
        freeParts_ = std::make_unique<St_ShapeContainer>();
        freePart_ = std::make_unique<St_PartTag>(TARVString("FreeParts"), true);
        // The node's part gathers only bodies still marked free; null bodies are skipped.
        for (int i = 0; i < solids; ++i)
            if (St_BodyTag* body = document_->GetSolidAt(i))
                if (body->isFree()) freePart_->AddStepEntities(body);
        // The placement refers to the part by plain pointer, so freePart_ must live as long as
        // freeParts_.
        freeParts_->fillPlacement(St_PartPlacementTag::create(freePart_.get(), TARVMorph3D(1.0), TARVString("TARVFreeParts")));
        references_.push_back(std::make_unique<RootReference>(freeParts_.get()));
        // The plain pointer stays valid when references_ grows later: the vector then moves its
        // unique_ptr entries, not the objects they own.
        roots_.push_back(references_.back().get());
    }
    for (St_AssemDefTag* definition : definitions) {
        if (!definition) continue;
        references_.push_back(std::make_unique<RootReference>(definition));
        // Below the free-parts node, else a root instance of its own.
        if (freeParts_) freeParts_->fillSubReference(references_.back().get());
        else roots_.push_back(references_.back().get());
    }
    return done();
}

// ---- roots ---------------------------------------------------------------------

QELMResult TARVStepAssemblyExporter::GetNumberOfRoots(int& count) {
    if (!document_) return notDone();
    // Counts the document's root definitions, not the root instances. With two definitions below a
    // free-parts node this answers 2 while GetNumberOfRootComponents answers 1, so an index for
    // GetRoot must not be used with GetRootComponent.
    count = static_cast<int>(document_->GetAssemblies().size());
    return done();
}

QELMResult TARVStepAssemblyExporter::GetRoot(int index, TARVIdentifier& definition) {
    if (!document_) return notDone();
    const TARVDynamicArray<St_AssemDefTag*> roots = document_->GetAssemblies();
    if (index < 0 || index >= static_cast<int>(roots.size())) return notDone();
    definition = definitionId(roots[static_cast<size_t>(index)], nullptr);
    return done();
}

QELMResult TARVStepAssemblyExporter::GetNumberOfRootComponents(int& count) {
    count = static_cast<int>(roots_.size());
    return done();
}

QELMResult TARVStepAssemblyExporter::GetRootComponent(int index, TARVIdentifier& instance) {
    int count = 0;
    GetNumberOfRootComponents(count);
    if (index < 0 || index >= count) return notDone();
    instance = instanceId(roots_[static_cast<size_t>(index)]);
    return done();
}

// ---- definitions ---------------------------------------------------------------

QELMResult TARVStepAssemblyExporter::IsAssembly(const TARVIdentifier& definition, bool& assembly) {
    St_BRepItem* d = itemOf(definition);
    if (!d) return notDone();
    assembly = d->isSubAssm();
    return done();
}

QELMResult TARVStepAssemblyExporter::GetNumberOfComponents(const TARVIdentifier& definition, int& count) {
    auto* d = dynamic_cast<St_AssemDefTag*>(itemOf(definition));
    if (!d || !d->isSubAssm()) return notDone();
    // Child items and part placements form one index range. GetComponent must split it in the same
    // way, so change the two together.
    count = static_cast<int>(d->GetAllChild().size() + d->GetDocumentPlacements().size());
    return done();
}

QELMResult TARVStepAssemblyExporter::GetComponent(const TARVIdentifier& definition, int index, TARVIdentifier& instance) {
    auto* d = dynamic_cast<St_AssemDefTag*>(itemOf(definition));
    // A negative index is refused here, before the conversion to size_t would turn it into a huge
    // one.
    if (!d || !d->isSubAssm() || index < 0) return notDone();
    const TARVDynamicArray<St_BRepItem*> children = d->GetAllChild();
    const size_t i = static_cast<size_t>(index);
    St_BRepItem* item = nullptr;
    // Children come first, then placements. With 3 children and 2 placements, index 2 is the last
    // child, index 4 is placements[1], and index 5 answers NotDone.
    if (i < children.size()) {
        item = children[i];
    } else {
        const TARVDynamicArray<St_PartPlacementTag*> placements = d->GetDocumentPlacements();
        if (i - children.size() >= placements.size()) return notDone();
        item = placements[i - children.size()];
    }
    if (!item) return notDone();
    instance = instanceId(item);
    return done();
}

// Gives no successor for any input; children are reached by index through GetNumberOfComponents
// and GetComponent.
QELMResult TARVStepAssemblyExporter::GetNextComponent(const TARVIdentifier&, const TARVIdentifier&, TARVIdentifier&) {
    return notDone();
}

QELMResult TARVStepAssemblyExporter::GetDefinitionName(const TARVIdentifier& definition, TARVString& name) {
    St_BRepItem* d = itemOf(definition);
    if (!d) return notDone();
    Zr_String text("");
    // A part's own name wins. Without one, a part of exactly one body takes the name found for
    // that body; a part with no body or several keeps an empty name. Definitions that are not
    // parts go straight to the name maker.
    if (auto* part = dynamic_cast<St_PartTag*>(d)) {
        TARVString own;
        part->GetName(own);
        text = fileText(own);
        TARVDynamicArray<St_BodyTag*> bodies;
        part->GetStepEntities(bodies);
        if (text.isEmpty() && bodies.size() == 1) names_->getName(bodies[0], text);
    } else {
        names_->getName(d, text);
    }
    return decode(text, name);
}

// Accepts a bare file name and refuses anything that could point elsewhere: "bolt.stp" passes,
// "../bolt.stp" and "C:bolt.stp" do not. A zero unit is refused too, since it would end the path
// early where it is used as a C string.
bool TARVStepAssemblyExporter::isPlainFileName(const TARVString& name) {
    const std::u16string& s = name.u16();
    if (s.empty() || s == u"." || s == u"..") return false;
    for (const char16_t c : s)
        if (c == u'/' || c == u'\\' || c == u':' || c == 0) return false;
    return true;
}

TARVString TARVStepAssemblyExporter::partFileName(St_PartTag& part) const {
    // Only a part of one body that names the document it lies in is a file
    // of its own; a part's own name is no file name.
    TARVDynamicArray<St_BodyTag*> bodies;
    part.GetStepEntities(bodies);
    TARVString name;
    // Otherwise the name stays empty, which callers take to mean that the part has no file of its
    // own.
    if (bodies.size() == 1 && bodies[0]) bodies[0]->GetDocumentName(name);
    return name;
}

QELMResult TARVStepAssemblyExporter::GetDefinitionDocumentName(const TARVIdentifier& definition, TARVString& name) {
    auto* part = dynamic_cast<St_PartTag*>(itemOf(definition));
    if (!part) return notDone();
    const TARVString file = partFileName(*part);
    if (file.length() == 0) return notDone();
    return decode(fileText(file), name);
}

QELMResult TARVStepAssemblyExporter::GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) {
    auto* part = dynamic_cast<St_PartTag*>(itemOf(definition));
    if (!part) return notDone();
    const TARVString file = partFileName(*part);
    if (file.length() == 0) {
        // Without a file of its own the part's bodies come from this document, so its type is
        // STEP.
        type = TARVString("STEP");
        return done();
    }
    TARVString decoded;
    decode(fileText(file), decoded);
    return TARVAssemblyExporterUtils::GetTypeFromFilenameExtension(decoded, type);
}

// Fills target in one of two ways. A part that names its own file is loaded from the assembly's
// folder; any other part hands its bodies to target, which must then be a St_DocumentTag.
QELMResult TARVStepAssemblyExporter::GetPartDocument(const TARVIdentifier& definition, TARVDocument* target) {
    auto* part = dynamic_cast<St_PartTag*>(itemOf(definition));
    if (!part || !target || !document_) return notDone();
    const TARVString file = partFileName(*part);
    if (file.length() != 0) {
        TARVString decoded;
        decode(fileText(file), decoded);
        const std::string shown = decoded.toZrString().str();
        TARVFilePath own;
        document_->GetFileHandle().GetFilePath(own);
        // The test needs the decoded name: an escape such as \X\2F becomes a slash only through
        // decoding. The assembly's own path must be valid as well, because the folder is taken
        // from it.
        if (!isPlainFileName(decoded) || !own.IsValid()) {
            TARVWarning::Printf("Part file \"%s\" is not loaded: only a plain file name in the assembly's own folder "
                                "is loaded",
                                shown.c_str());
            return notDone();
        }
        const TARVFilePath folder = own.GetDirectory();
        // For an assembly at /a/b/top.stp, the name bolt.stp becomes /a/b/bolt.stp. Without a
        // valid folder the bare name is used, which the system resolves against the current
        // directory.
        const std::string path = folder.IsValid() ? folder.GetNativePath() + "/" + shown : shown;
        TARVMessageEvent::Fire("File name %s mapped to %s\n", shown.c_str(), path.c_str());
        const QELMResult header = target->LoadHeader(TARVFileHandle(TARVFilePath(path)));
        if (!header.IsSuccess()) return header;
        return target->Load();
    }
    auto* part_document = dynamic_cast<St_DocumentTag*>(target);
    if (!part_document) return notDone();
    part_document->SetAssemAsFree(true);
    TARVUnit unit = TARVUnitUnknown;
    // When the assembly document reports no unit, the target's own unit is left alone.
    if (document_->GetUnit(unit).IsSuccess()) part_document->SetUnit(unit);
    part_document->setReadFlg();
    TARVDynamicArray<St_BodyTag*> bodies;
    part->GetStepEntities(bodies);
    // Passes the same body pointers the part holds, not copies. fillCache follows once the last
    // body has been added.
    for (St_BodyTag* body : bodies) part_document->AddBody(body, true);
    part_document->fillCache();
    return done();
}

QELMResult TARVStepAssemblyExporter::CreateDefinitionEmptyDocument(const TARVIdentifier& definition,
                                                                   TARVDefinitionContext* context,
                                                                   TARVDocumentHandle& document) {
    if (!dynamic_cast<St_PartTag*>(itemOf(definition))) return notDone();
    TARVString type;
    if (!GetPartDocumentType(definition, type).IsSuccess()) return notDone();
    TARVDocumentFactory* factory = context ? context->GetDocumentFactory() : nullptr;
    TARVDocument* made = nullptr;
    // A factory from the context decides alone: if it makes nothing, the answer is NotDone with no
    // fallback to the STEP reader. Without a factory, only the STEP type can be made.
    if (factory) factory->CreateDocument(type, false, made);
    else if (TARVCompareUtil::isEqual(type, "STEP")) TARVStepCreateReaderDocument(&made);
    if (!made) return notDone();
    document = TARVDocumentHandle(made);
    return done();
}

// ---- instances -----------------------------------------------------------------

QELMResult TARVStepAssemblyExporter::GetComponentDefinition(const TARVIdentifier& instance, TARVIdentifier& definition) {
    St_BRepItem* i = itemOf(instance);
    if (!i) return notDone();
    // isSubAssm separates the two kinds of instance: references lead to an assembly definition,
    // placements to a part. An item whose class does not match its answer here gets NotDone.
    if (i->isSubAssm()) {
        auto* reference = dynamic_cast<St_AssemRefTag*>(i);
        St_AssemDefTag* d = reference ? reference->getDefinition() : nullptr;
        if (!d) return notDone();
        definition = definitionId(d, "St_AssemDefTag");
        return done();
    }
    auto* placement = dynamic_cast<St_PartPlacementTag*>(i);
    if (!placement || !placement->getSolid()) return notDone();
    definition = definitionId(placement->getSolid(), "St_PartTag");
    return done();
}

// The caller's array must have room for 12 doubles; they are copied in the order
// TARVAssemblyComponentTransform keeps them. A root instance gives the identity.
QELMResult TARVStepAssemblyExporter::GetComponentTransform(const TARVIdentifier& instance, double transform[12]) {
    St_BRepItem* i = itemOf(instance);
    if (!i || !transform) return notDone();
    const TARVAssemblyComponentTransform t = TARVAssemblyComponentTransform::FromMorph(i->getMorph());
    for (int k = 0; k < 12; ++k) transform[k] = t.m[k];
    return done();
}

QELMResult TARVStepAssemblyExporter::GetComponentName(const TARVIdentifier& instance, TARVString& name) {
    St_BRepItem* i = itemOf(instance);
    if (!i) return notDone();
    TARVString raw;
    if (named(i, St_MappedItem::kLongName)) {
        // If the cast fails, raw stays empty and the definition's name is used below.
        if (auto* mapped = dynamic_cast<St_MappedItem*>(i)) raw = mapped->getName();
    } else {
        i->GetName(raw);
    }
    // A name made only of blanks counts as missing, so the instance takes its definition's name.
    // If the definition cannot be found either, that failure is the answer.
    if (raw.length() != 0 && !raw.isBlank()) return decode(fileText(raw), name);
    TARVWarning::Printf("Instance name not found, treating definition name as instance name");
    TARVIdentifier definition;
    const QELMResult found = GetComponentDefinition(instance, definition);
    if (!found.IsSuccess()) return found;
    return GetDefinitionName(definition, name);
}
