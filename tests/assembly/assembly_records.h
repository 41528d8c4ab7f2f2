// Generated assembly files for the assembly tests: parts of cubes and
// assemblies that place them by usages.
#pragma once

#include "../transfer/brep_fixture.h"
#include "corpus_files.h"
#include "test_file_read.h"

#include <string>
#include <vector>

// Files of a part (a cube per solid) and assemblies that place parts and
// other assemblies by usages, each placement an ITEM_DEFINED_TRANSFORMATION
// from the child's origin frame to a frame of the parent.
class AssemblyRecords : public stagetest::Records {
public:
    AssemblyRecords() {
        context_ = context("MILLI");
        appContext_ = add("APPLICATION_CONTEXT('automotive design')");
        productContext_ = add("PRODUCT_CONTEXT(''," + ref(appContext_) + ",'mechanical')");
        definitionContext_ = add("PRODUCT_DEFINITION_CONTEXT('part definition'," + ref(appContext_) + ",'design')");
    }
    int frame(const TARVPoint3D& at, const TARVPoint3D& z, const TARVPoint3D& x) {
        return add("AXIS2_PLACEMENT_3D(''," + ref(point(at)) + "," + ref(direction(z)) + "," + ref(direction(x)) + ")");
    }
    // A product and its definition; returns the PRODUCT_DEFINITION.
    int product(const std::string& id) {
        const int p = add("PRODUCT('" + id + "','" + id + "',''," + refs({productContext_}) + ")");
        const int f = add("PRODUCT_DEFINITION_FORMATION('',''," + ref(p) + ")");
        return add("PRODUCT_DEFINITION('design',''," + ref(f) + "," + ref(definitionContext_) + ")");
    }
    // The definition's shape represented by the representation.
    void represent(int definition, int rep) {
        shape_ = add("PRODUCT_DEFINITION_SHAPE('',''," + ref(definition) + ")");
        add("SHAPE_DEFINITION_REPRESENTATION(" + ref(shape_) + "," + ref(rep) + ")");
    }
    // A part of `solids` cubes: its definition; rep_ is its representation.
    int part(const std::string& id, int solids = 1) {
        const int d = product(id);
        std::vector<int> items{frame(TARVPoint3D(), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0))};
        origin_ = items[0];
        for (int i = 0; i < solids; ++i) items.push_back(add("MANIFOLD_SOLID_BREP(''," + ref(cube(1.0 + i)) + ")"));
        rep_ = add("ADVANCED_BREP_SHAPE_REPRESENTATION(''," + refs(items) + "," + ref(context_) + ")");
        represent(d, rep_);
        return d;
    }
    // An assembly without bodies; rep_ is its representation.
    int assembly(const std::string& id) {
        const int d = product(id);
        origin_ = frame(TARVPoint3D(), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0));
        rep_ = add("SHAPE_REPRESENTATION(''," + refs({origin_}) + "," + ref(context_) + ")");
        represent(d, rep_);
        return d;
    }
    // Places the child (definition, representation, origin frame) in the
    // parent at the frame.
    void place(int parent, int parentRep, int child, int childRep, int childOrigin, int at, const std::string& name) {
        const int usage = add("NEXT_ASSEMBLY_USAGE_OCCURRENCE('" + name + "','" + name + "',''," + ref(parent) + "," +
                              ref(child) + ",$)");
        const int shape = add("PRODUCT_DEFINITION_SHAPE('',''," + ref(usage) + ")");
        const int idt = add("ITEM_DEFINED_TRANSFORMATION('',''," + ref(childOrigin) + "," + ref(at) + ")");
        const int rel = add("(REPRESENTATION_RELATIONSHIP('',''," + ref(childRep) + "," + ref(parentRep) +
                            ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + ref(idt) +
                            ")SHAPE_REPRESENTATION_RELATIONSHIP())");
        add("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + ref(rel) + "," + ref(shape) + ")");
    }
    std::string file() const { return testfile::exchangeText(text, "AUTOMOTIVE_DESIGN"); }

    int rep_ = 0;
    int origin_ = 0;
    int context_ = 0;
    int shape_ = 0;

private:
    int appContext_ = 0;
    int productContext_ = 0;
    int definitionContext_ = 0;
};

// The corpus files that place products by usages.
inline std::vector<std::string> assemblyFiles() {
    std::vector<std::string> out;
    for (const std::string& f : corpus::withTable(corpus::filesInFolder()))
        if (testfile::corpusText(f).find("NEXT_ASSEMBLY_USAGE_OCCURRENCE") != std::string::npos) out.push_back(f);
    return out;
}
