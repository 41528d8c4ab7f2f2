// The host model's selection sets and its document-feature stage
// ("DocumentFeature", TARVDocumentFeature.h).
//
// Conventions:
//  - A set is a name and members. Fill takes them from a source
//    document-feature stage whose members are objects of the B-rep stage the
//    model was filled from: each member becomes the model's body, face, edge
//    or vertex made from it, in the source's order, once; a member the model
//    did not take is left out with a warning. A set with no member left is
//    kept (the writer decides what to do with it). An assembly document
//    (TARVNativeAssembly.h) takes members its part documents made: a face
//    of a part is one member however often the part is placed.
//  - TARVNativeDocFeatureExporter hands out a set's handle (its
//    TARVNativeSelectionSet) and members as the objects TARVNativeBRepExporter
//    hands out for them, so a writer finds what it wrote for each. Its
//    attribute exporter answers a set's name for the identifier {set, Body,
//    the stage} with the entity-type text "selection_set", and nothing else.
//  - Results as TARVDocumentFeature.h states them.
#pragma once

#include "TARVAttributeExporter.h"
#include "TARVDocumentFeature.h"
#include "TARVString.h"

#include <vector>

class TARVNativeDocument;

struct TARVNativeSelectionSet {
    TARVString name;
    bool named = false;
    std::vector<void*> members;
};

class TARVNativeDocFeatureExporter : public TARVDocumentFeatureExporter {
public:
    // The document outlives the stage.
    explicit TARVNativeDocFeatureExporter(TARVNativeDocument* document);
    const char* GetName() const override { return "TARVNativeDocFeatureExporter"; }

    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override;
    QELMResult GetNumberOfSelectionSets(int& count) override;
    QELMResult GetIthSelectionSet(int index, void*& set) override;
    QELMResult GetNumberOfEntitiesInSelectionSet(void* set, int& count) override;
    QELMResult GetIthEntityFromSelectionSet(void* set, int index, void*& member) override;

private:
    class Names : public TARVAttributeExporter {
    public:
        explicit Names(const TARVNativeDocFeatureExporter* stage) : stage_(stage) {}
        QELMResult GetName(const TARVIdentifier& id, TARVString& name) override;

    private:
        const TARVNativeDocFeatureExporter* stage_;
    };
    // The set of the handle, null for one this model did not hand out.
    const TARVNativeSelectionSet* find(const void* set) const;

    TARVNativeDocument* document_;
    Names names_;
};
