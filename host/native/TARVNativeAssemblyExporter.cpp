#include "TARVNativeAssemblyExporter.h"

#include "TARVNativeAssembly.h"

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

// The item at index of the list, null outside it.
template <class T>
T* item(const std::vector<T*>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)];
}

} // namespace

TARVNativeAssemblyExporter::TARVNativeAssemblyExporter(TARVNativeAssemblyDocument* model)
    : TARVDefaultAssemblyExporter(model), model_(model) {}

TARVNativeDefinition* TARVNativeAssemblyExporter::definitionOf(const TARVIdentifier& id) const {
    return model_ && id.IsValid() ? model_->findDefinition(id.GetObject()) : nullptr;
}

TARVNativeDefinition* TARVNativeAssemblyExporter::partOf(const TARVIdentifier& id) const {
    TARVNativeDefinition* d = definitionOf(id);
    return d && !d->assembly && d->part ? d : nullptr;
}

TARVNativeInstance* TARVNativeAssemblyExporter::instanceOf(const TARVIdentifier& id) const {
    return model_ && id.IsValid() ? model_->findInstance(id.GetObject()) : nullptr;
}

TARVIdentifier TARVNativeAssemblyExporter::id(TARVNativeDefinition* definition) {
    return TARVIdentifier(definition, TARVAssemblyTypeComponentDefinition, this, "TARVNativeDefinition");
}

TARVIdentifier TARVNativeAssemblyExporter::id(TARVNativeInstance* instance) {
    return TARVIdentifier(instance, TARVAssemblyTypeComponentInstance, this, "TARVNativeInstance");
}

// ---- roots -----------------------------------------------------------------------

QELMResult TARVNativeAssemblyExporter::GetNumberOfRootComponents(int& count) {
    if (!model_) return notDone();
    count = static_cast<int>(model_->roots().size());
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetRootComponent(int index, TARVIdentifier& instance) {
    TARVNativeInstance* root = model_ ? item(model_->roots(), index) : nullptr;
    if (!root) return notDone();
    instance = id(root);
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetNumberOfRoots(int& count) {
    if (!model_) return notDone();
    count = static_cast<int>(model_->rootDefinitions().size());
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetRoot(int index, TARVIdentifier& definition) {
    TARVNativeDefinition* root = model_ ? item(model_->rootDefinitions(), index) : nullptr;
    if (!root) return notDone();
    definition = id(root);
    return done();
}

// ---- definitions -----------------------------------------------------------------

QELMResult TARVNativeAssemblyExporter::GetNumberOfComponents(const TARVIdentifier& definition, int& count) {
    TARVNativeDefinition* d = definitionOf(definition);
    if (!d || !d->assembly) return notDone();
    count = static_cast<int>(d->components.size());
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetComponent(const TARVIdentifier& definition, int index,
                                                    TARVIdentifier& instance) {
    TARVNativeDefinition* d = definitionOf(definition);
    TARVNativeInstance* c = d && d->assembly ? item(d->components, index) : nullptr;
    if (!c) return notDone();
    instance = id(c);
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetDefinitionName(const TARVIdentifier& definition, TARVString& name) {
    TARVNativeDefinition* d = definitionOf(definition);
    if (!d) return notDone();
    name = d->name;
    return done();
}

QELMResult TARVNativeAssemblyExporter::IsAssembly(const TARVIdentifier& definition, bool& assembly) {
    TARVNativeDefinition* d = definitionOf(definition);
    if (!d) return notDone();
    assembly = d->assembly;
    return done();
}

// ---- instances -------------------------------------------------------------------

QELMResult TARVNativeAssemblyExporter::GetComponentName(const TARVIdentifier& instance, TARVString& name) {
    TARVNativeInstance* i = instanceOf(instance);
    if (!i) return notDone();
    name = i->name;
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetComponentTransform(const TARVIdentifier& instance, double transform[12]) {
    TARVNativeInstance* i = instanceOf(instance);
    if (!i || !transform) return notDone();
    for (int k = 0; k < 12; ++k) transform[k] = i->transform.m[k];
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetComponentScale(const TARVIdentifier& instance, double& scale) {
    TARVNativeInstance* i = instanceOf(instance);
    if (!i) return notDone();
    scale = i->scale;
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetComponentDefinition(const TARVIdentifier& instance,
                                                              TARVIdentifier& definition) {
    TARVNativeInstance* i = instanceOf(instance);
    if (!i || !i->definition) return notDone();
    definition = id(i->definition);
    return done();
}

// ---- part documents --------------------------------------------------------------

QELMResult TARVNativeAssemblyExporter::GetPartDocumentType(const TARVIdentifier& definition, TARVString& type) {
    if (!partOf(definition)) return notDone();
    type = TARVString("HOSTNATIVE");
    return done();
}

QELMResult TARVNativeAssemblyExporter::CreateDefinitionEmptyDocument(const TARVIdentifier& definition,
                                                                     TARVDefinitionContext*,
                                                                     TARVDocumentHandle& document) {
    TARVNativeDefinition* part = partOf(definition);
    if (!part) return notDone();
    document = TARVDocumentHandle(part->part.get());
    return done();
}

QELMResult TARVNativeAssemblyExporter::GetPartDocument(const TARVIdentifier& definition, TARVDocument* document) {
    TARVNativeDefinition* part = partOf(definition);
    if (!part || !document || document != part->part.get()) return notDone();
    return done();
}
