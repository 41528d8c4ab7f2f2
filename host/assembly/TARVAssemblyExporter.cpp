#include "TARVAssemblyExporter.h"

#include "TARVConverter.h"
#include "TARVDocument.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

} // namespace

// --- transform ---------------------------------------------------------------------

TARVAssemblyComponentTransform TARVAssemblyComponentTransform::FromMorph(const TARVMorph3D& morph) {
    TARVAssemblyComponentTransform t;
    const double s = morph.getScale();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) t.m[3 * c + r] = s * morph(r, c);
    const TARVPoint3D& p = morph.getTranslation();
    for (int i = 0; i < 3; ++i) t.m[9 + i] = p[i];
    return t;
}

TARVMorph3D TARVAssemblyComponentTransform::ToMorph() const {
    return TARVMorph3D(TARVPoint3D(m[0], m[1], m[2]), TARVPoint3D(m[3], m[4], m[5]), TARVPoint3D(m[6], m[7], m[8]),
                       TARVPoint3D(m[9], m[10], m[11]));
}

TARVAssemblyComponentTransform TARVAssemblyComponentTransform::Then(const TARVAssemblyComponentTransform& child) const {
    TARVAssemblyComponentTransform out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += m[3 * k + r] * child.m[3 * c + k];
            out.m[3 * c + r] = s;
        }
    for (int r = 0; r < 3; ++r) {
        double s = m[9 + r];
        for (int k = 0; k < 3; ++k) s += m[3 * k + r] * child.m[9 + k];
        out.m[9 + r] = s;
    }
    return out;
}

TARVPoint3D TARVAssemblyComponentTransform::Apply(const TARVPoint3D& p) const {
    double q[3];
    for (int r = 0; r < 3; ++r) q[r] = m[3 * 0 + r] * p[0] + m[3 * 1 + r] * p[1] + m[3 * 2 + r] * p[2] + m[9 + r];
    return TARVPoint3D(q[0], q[1], q[2]);
}

bool TARVAssemblyComponentTransform::IsEqual(const TARVAssemblyComponentTransform& o, double tol) const {
    for (int i = 0; i < 12; ++i)
        if (!(std::fabs(m[i] - o.m[i]) <= tol)) return false;
    return true;
}

// --- default exporter ------------------------------------------------------------------

QELMResult TARVDefaultAssemblyExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("Assembly");
    return done();
}

QELMResult TARVDefaultAssemblyExporter::ProcessUserOptions() { return done(); }
QELMResult TARVDefaultAssemblyExporter::GetAttributeExporter(TARVAttributeExporter*&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::DoPreProcess() { return done(); }
QELMResult TARVDefaultAssemblyExporter::DoPostProcess() { return done(); }
QELMResult TARVDefaultAssemblyExporter::GetNumberOfComponents(const TARVIdentifier&, int&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetNumberOfRootComponents(int&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetComponent(const TARVIdentifier&, int, TARVIdentifier&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetRootComponent(int, TARVIdentifier&) { return notDone(); }

QELMResult TARVDefaultAssemblyExporter::GetNextComponent(const TARVIdentifier& definition,
                                                         const TARVIdentifier& previous, TARVIdentifier& next) {
    int count = 0;
    if (!GetNumberOfComponents(definition, count).IsSuccess()) return notDone();
    bool take = !previous.IsValid();
    for (int i = 0; i < count; ++i) {
        TARVIdentifier instance;
        if (!GetComponent(definition, i, instance).IsSuccess()) return notDone();
        if (take) {
            next = instance;
            return done();
        }
        take = instance == previous;
    }
    return notDone();
}

QELMResult TARVDefaultAssemblyExporter::GetComponentName(const TARVIdentifier&, TARVString&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetComponentTransform(const TARVIdentifier&, double*) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetComponentDefinition(const TARVIdentifier&, TARVIdentifier&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetDefinitionName(const TARVIdentifier&, TARVString&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetDefinitionDocumentName(const TARVIdentifier&, TARVString&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetPartDocumentType(const TARVIdentifier&, TARVString&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetPartDocument(const TARVIdentifier&, TARVDocument*) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::CreateDefinitionEmptyDocument(const TARVIdentifier& definition,
                                                                      TARVDefinitionContext* context,
                                                                      TARVDocumentHandle& document) {
    TARVString type;
    if (!GetPartDocumentType(definition, type).IsSuccess()) return notDone();
    TARVDocumentFactory* factory = context ? context->GetDocumentFactory() : nullptr;
    TARVDocument* made = nullptr;
    if (!factory || !factory->CreateDocument(type, false, made).IsSuccess() || !made) return notDone();
    document = TARVDocumentHandle(made);
    return done();
}

QELMResult TARVDefaultAssemblyExporter::ReleaseDefinitionDocument(TARVDocumentHandle& document) {
    if (!document.IsValid()) return notDone();
    document = TARVDocumentHandle();
    return done();
}

QELMResult TARVDefaultAssemblyExporter::GetUniquePartsCount(const TARVIdentifier& definition, int& count) {
    bool assembly = false;
    if (!IsAssembly(definition, assembly).IsSuccess()) return notDone();
    if (!assembly) {
        count = 1;
        return done();
    }
    std::unordered_set<const void*> parts, entered{definition.GetObject()};
    std::vector<TARVIdentifier> pending{definition};
    while (!pending.empty()) {
        const TARVIdentifier at = pending.back();
        pending.pop_back();
        int n = 0;
        if (!GetNumberOfComponents(at, n).IsSuccess()) continue;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier instance, child;
            if (!GetComponent(at, i, instance).IsSuccess() || !GetComponentDefinition(instance, child).IsSuccess() ||
                !child.GetObject())
                continue;
            bool sub = false;
            if (!IsAssembly(child, sub).IsSuccess()) continue;
            if (!sub) parts.insert(child.GetObject());
            else if (entered.insert(child.GetObject()).second) pending.push_back(child);
        }
    }
    count = static_cast<int>(parts.size());
    return done();
}

QELMResult TARVDefaultAssemblyExporter::IsAssembly(const TARVIdentifier&, bool&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetNumberOfRoots(int&) { return notDone(); }
QELMResult TARVDefaultAssemblyExporter::GetRoot(int, TARVIdentifier&) { return notDone(); }

// --- utilities --------------------------------------------------------------------------

QELMResult TARVAssemblyExporterUtils::GetTypeFromFilenameExtension(const TARVString& name, TARVString& type) {
    const std::u16string& s = name.u16();
    const size_t dot = s.rfind(u'.');
    if (dot == std::u16string::npos) return notDone();
    std::string ext;
    for (size_t i = dot + 1; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c > 0x7F) return notDone();
        ext.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    if (ext != "stp" && ext != "step" && ext != "p21") return notDone();
    type = TARVString("STEP");
    return done();
}

QELMResult TARVAssemblyExporterUtils::GetComponents(TARVAssemblyExporter* exporter, const TARVIdentifier& definition,
                                                    TARVDynamicArray<TARVIdentifier>& instances) {
    int count = 0;
    if (!exporter || !exporter->GetNumberOfComponents(definition, count).IsSuccess()) return notDone();
    TARVDynamicArray<TARVIdentifier> out;
    for (int i = 0; i < count; ++i) {
        TARVIdentifier instance;
        if (!exporter->GetComponent(definition, i, instance).IsSuccess()) return notDone();
        out.append(instance);
    }
    instances = out;
    return done();
}
