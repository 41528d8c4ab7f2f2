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
        placeBy(parent, parentRep, child, childRep,
                add("ITEM_DEFINED_TRANSFORMATION('',''," + ref(childOrigin) + "," + ref(at) + ")"), name);
    }
    // The same with the relationship's transformation given.
    void placeBy(int parent, int parentRep, int child, int childRep, int transformation, const std::string& name) {
        const int usage = add("NEXT_ASSEMBLY_USAGE_OCCURRENCE('" + name + "','" + name + "',''," + ref(parent) + "," +
                              ref(child) + ",$)");
        const int shape = add("PRODUCT_DEFINITION_SHAPE('',''," + ref(usage) + ")");
        const int rel = add("(REPRESENTATION_RELATIONSHIP('',''," + ref(childRep) + "," + ref(parentRep) +
                            ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + ref(transformation) +
                            ")SHAPE_REPRESENTATION_RELATIONSHIP())");
        add("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + ref(rel) + "," + ref(shape) + ")");
    }
    // A CARTESIAN_TRANSFORMATION_OPERATOR_3D: axes 1 and 3, axis 2 their
    // cross product, the origin and the scale.
    int scaledFrame(const TARVPoint3D& at, const TARVPoint3D& x, const TARVPoint3D& z, double scale) {
        const TARVPoint3D y = z.cross(x);
        return add("CARTESIAN_TRANSFORMATION_OPERATOR_3D('','',''," + ref(direction(x)) + "," + ref(direction(y)) + "," +
                   ref(point(at)) + "," + num(scale) + "," + ref(direction(z)) + ")");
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

// Parts placed in TOP's representation by mapped items alone (no usages),
// each product with its own representation as one system writes them: P a
// cube of side 1, Q a cube of side 2, each placement a part ('P' or 'Q') at
// a frame with z and x along the axes.
struct MappedPlacement {
    char part;
    TARVPoint3D at;
};

inline std::string mappedPartsFile(const std::vector<MappedPlacement>& placements) {
    AssemblyRecords r;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    int maps[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const std::string id = k == 0 ? "P" : "Q";
        const int origin = r.frame(TARVPoint3D(), z, x);
        const int solid = r.add("MANIFOLD_SOLID_BREP('" + id + "'," + r.ref(r.cube(1.0 + k)) + ")");
        const int rep = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('" + id + "'," + r.refs({origin, solid}) + "," +
                              r.ref(r.context_) + ")");
        r.represent(r.product(id), rep);
        maps[k] = r.add("REPRESENTATION_MAP(" + r.ref(origin) + "," + r.ref(rep) + ")");
    }
    std::vector<int> items{r.frame(TARVPoint3D(), z, x)};
    for (const MappedPlacement& p : placements)
        items.push_back(r.add("MAPPED_ITEM(''," + r.ref(maps[p.part == 'Q']) + "," + r.ref(r.frame(p.at, z, x)) + ")"));
    const int topRep = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('TOP'," + r.refs(items) + "," + r.ref(r.context_) + ")");
    r.represent(r.product("TOP"), topRep);
    return r.file();
}

// The corpus files that place products by usages.
inline std::vector<std::string> assemblyFiles() {
    std::vector<std::string> out;
    for (const std::string& f : corpus::withTable(corpus::filesInFolder()))
        if (testfile::corpusText(f).find("NEXT_ASSEMBLY_USAGE_OCCURRENCE") != std::string::npos) out.push_back(f);
    return out;
}
