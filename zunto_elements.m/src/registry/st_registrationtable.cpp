// The registration table as data, and the registration run over it.
#include "st_registrationtable.h"

#include "st_headerentities.h"
#include "st_contexts.h"
#include "st_measures.h"
#include "st_units.h"
#include "st_repitems.h"
#include "st_documents.h"
#include "st_group.h"
#include "st_management.h"
#include "st_roles.h"
#include "st_appcontext.h"
#include "st_product.h"
#include "st_prodshape.h"
#include "st_assembly_usage.h"
#include "st_reprelation.h"
#include "st_shaperep.h"
#include "st_body.h"
#include "st_solidbody.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_conics.h"
#include "st_elementarysrf.h"
#include "st_replicas.h"
#include "st_trimmed.h"
#include "st_compositecurve.h"
#include "st_surfacecurve.h"
#include "st_bspline.h"
#include "st_sweptsrf.h"
#include "st_bsplinesurface.h"
#include "st_loop.h"
#include "st_colours.h"
#include "st_curvestyle.h"
#include "st_fillstyle.h"
#include "st_pointstyle.h"
#include "st_predefineditem.h"
#include "st_srfstyleelem.h"
#include "st_styleditem.h"
#include "st_surfacestyle.h"
#include "st_symbolcolour.h"
#include "st_draughtingmodel.h"
#include "st_lightsource.h"
#include "st_surstylereflectamb.h"
#include "st_presentationlayer.h"
#include "st_textstyle.h"
#include "st_crvbndedsrf.h"
#include "st_rectcompsurface.h"
#include "st_recttrimsrf.h"
#include "st_face.h"
#include "st_shell.h"
#include "st_sheetbody.h"
#include "st_polyloop.h"
#include "st_wireshell.h"
#include "st_wirebody.h"
#include "st_geomset.h"

#include <vector>

namespace {

// In registration order (row numbers in the comments).
constexpr St_CreatorRow kCreators[] = {
    ST_REGISTER(TARVStepDocumentType), // 1
    ST_REGISTER(TARVStepDocument), // 2
    ST_REGISTER(St_DesignContext), // 3
    ST_REGISTER(St_MechanicalContext), // 4
    ST_REGISTER(St_AppGroupAssign), // 5
    ST_REGISTER(St_Group), // 6
    ST_REGISTER(St_NxtAssmUsage), // 7
    ST_REGISTER_PART(St_BSplineCrvWts), // 8
    ST_REGISTER_PART(St_BSplineCrvKnts), // 9
    ST_REGISTER_PART(St_BaseBSplineCurve), // 10
    ST_REGISTER_PART(St_BoundedCurve), // 11
    ST_REGISTER_LONG(St_ComplexCurve), // 12
    ST_REGISTER_PART(St_BSplineSrfWts), // 13
    ST_REGISTER_PART(St_BSplineSrfKnts), // 14
    ST_REGISTER_PART(St_BaseBSplineSurface), // 15
    ST_REGISTER_PART(St_BoundedSurface), // 16
    ST_REGISTER_PART(St_ComplexSurface), // 17
    ST_REGISTER(St_BezierCrv), // 18
    ST_REGISTER(St_BezierSrf), // 19
    ST_REGISTER(St_BoundaryCrv), // 20
    ST_REGISTER(St_BSplineCurve), // 21
    ST_REGISTER(St_BSplineSurface), // 22
    ST_REGISTER(St_CCDesignApproval), // 23
    ST_REGISTER(St_CCDesginDateTimeAssn), // 24
    ST_REGISTER(St_CCDesginSecurityClassfn), // 25
    ST_REGISTER(St_CCDesginPersonOrgAssn), // 26
    ST_REGISTER_LONG(St_Circle), // 27
    ST_REGISTER_LONG(St_Colour), // 28
    ST_REGISTER(St_ColourSpecification), // 29
    ST_REGISTER(St_ColourRgb), // 30
    ST_REGISTER(St_PreDefinedColour), // 31
    ST_REGISTER(St_DraughtingPreDefColor), // 32
    ST_REGISTER(St_CompCrvSeg), // 33
    ST_REGISTER_LONG(St_CompositeCrv), // 34
    ST_REGISTER(St_Cone), // 35
    ST_REGISTER(St_Axis1Placement), // 36
    ST_REGISTER(St_Axis2Placement2d), // 37
    ST_REGISTER(St_Axis2Placement3d), // 38
    ST_REGISTER(St_CarTransfOperator), // 39
    ST_REGISTER(St_CrvBndedSrf), // 40
    ST_REGISTER(St_CurveStyleRender), // 41
    ST_REGISTER(St_CtxDpShpRep), // 42
    ST_REGISTER(St_Cylinder), // 43
    ST_REGISTER_LONG(St_DraughtingModel), // 44
    ST_REGISTER(St_Edge), // 45
    ST_REGISTER(St_ConEdgeSet), // 46
    ST_REGISTER(St_Ellipse), // 47
    ST_REGISTER(St_Face), // 48
    ST_REGISTER_LONG(St_OrientedFace), // 49
    ST_REGISTER(St_FaceBody), // 50
    ST_REGISTER(St_FaceOuterBound), // 51
    ST_REGISTER(St_FaceBound), // 52
    ST_REGISTER(St_FacetedBody), // 53
    ST_REGISTER(St_FillAreaStyleColour), // 54
    ST_REGISTER(St_GeomBndedSrfShapeRepresentation), // 55
    ST_REGISTER(St_GeomBndedWirShapeRepresentation), // 56
    ST_REGISTER(St_GeomCurveSetBody), // 57
    ST_REGISTER(St_GeomSetBody), // 58
    ST_REGISTER_LONG(St_HeaderFileDesc), // 59
    ST_REGISTER_LONG(St_HeaderFileName), // 60
    ST_REGISTER_LONG(St_HeaderFileSchema), // 61
    ST_REGISTER(St_HyperBola), // 62
    ST_REGISTER(St_ParaBola), // 63
    ST_REGISTER(St_IntCurve), // 64
    ST_REGISTER(St_ItemDefTrns), // 65
    ST_REGISTER(St_LightSource), // 66
    ST_REGISTER_LONG(St_Line), // 67
    ST_REGISTER(St_PolyLine), // 68
    ST_REGISTER(St_LinearExtrusionSrf), // 69
    ST_REGISTER(St_EdgeLoop), // 70
    ST_REGISTER(St_VertexLoop), // 71
    ST_REGISTER(St_ManiSurfShape), // 72
    ST_REGISTER(St_PlnAngMeasureWUnit), // 73
    ST_REGISTER(St_LenMeasureWUnit), // 74
    ST_REGISTER(St_UncertaintyMeasrWUnit), // 75
    ST_REGISTER(St_NonManiSurfShape), // 76
    ST_REGISTER(St_OffsetSurf), // 77
    ST_REGISTER(St_OrientedEdge), // 78
    ST_REGISTER(St_OrientedShell), // 79
    ST_REGISTER_LONG(St_Plane), // 80
    ST_REGISTER(St_Point), // 81
    ST_REGISTER(St_Direction), // 82
    ST_REGISTER(St_PointOnCurve), // 83
    ST_REGISTER(St_PointOnSurf), // 84
    ST_REGISTER(St_PointReplica), // 85
    ST_REGISTER(St_PointStyle), // 86
    ST_REGISTER(St_PolyLoop), // 87
    ST_REGISTER(St_PreDefinedItem), // 88
    ST_REGISTER(St_PreDefinedMarker), // 89
    ST_REGISTER(St_PreDefPresentStyle), // 90
    ST_REGISTER(St_FillAreaStyle), // 91
    ST_REGISTER(St_TextStyle), // 92
    ST_REGISTER_LONG(St_ApproxTol), // 93
    ST_REGISTER(St_ProductDefinition), // 94
    ST_REGISTER(St_ProductDefinitionShape), // 95
    ST_REGISTER(St_PrdDefWthAssocDoc), // 96
    ST_REGISTER(St_Product), // 97
    ST_REGISTER(St_ProductCatagory), // 98
    ST_REGISTER(St_ProductRelPdtCat), // 99
    ST_REGISTER(St_ProductCatagoryRelation), // 100
    ST_REGISTER(St_ProductDefForm), // 101
    ST_REGISTER(St_ProductDefFormWthSpSrc), // 102
    ST_REGISTER(St_ProductDefinitionContext), // 103
    ST_REGISTER(St_PropertyDefinition), // 104
    ST_REGISTER(St_ShapeAspect), // 105
    ST_REGISTER(St_QuasiUniformCrv), // 106
    ST_REGISTER(St_QuasiUniformSrf), // 107
    ST_REGISTER_PART(St_GlobalUncertaintyAssContext), // 108
    ST_REGISTER_PART(St_GlobalUnitAssContext), // 109
    ST_REGISTER_PART(St_RepresentationContext), // 110
    ST_REGISTER(St_RectCompSurface), // 111
    ST_REGISTER(St_RectTrimSrf), // 112
    ST_REGISTER(St_CrvReplica), // 113
    ST_REGISTER(St_SrfReplica), // 114
    ST_REGISTER(St_MappedItem), // 115
    ST_REGISTER(St_RepMap), // 116
    ST_REGISTER(St_RepRelation), // 117
    ST_REGISTER_PART(St_RepRelWthTrns), // 118
    ST_REGISTER(St_ShpRepRelation), // 119
    ST_REGISTER_PART(St_ShpRepRelForCompInst), // 120
    ST_REGISTER(St_RevSrf), // 121
    ST_REGISTER(St_ObjectRole), // 122
    ST_REGISTER(St_RoleAssoc), // 123
    ST_REGISTER(St_SeamCurve), // 124
    ST_REGISTER(St_AdvBRepShape), // 125
    ST_REGISTER_LONG(St_BrepShapeRep), // 126
    ST_REGISTER(St_ShapeDefRepresentation), // 127
    ST_REGISTER(St_ShapeRepresentation), // 128
    ST_REGISTER(St_MechDesignGeomPresentRepresentation), // 129
    ST_REGISTER(St_Shell), // 130
    ST_REGISTER(St_ShellBody), // 131
    ST_REGISTER(St_ShellWireBody), // 132
    ST_REGISTER(St_EdgeWireBody), // 133
    ST_REGISTER(St_ShellWireShape), // 134
    ST_REGISTER(St_SolidBody), // 135
    ST_REGISTER(St_Sphere), // 136
    ST_REGISTER(St_SrfStyleFillArea), // 137
    ST_REGISTER(St_SrfStyleSil), // 138
    ST_REGISTER(St_SrfStyleSegCrv), // 139
    ST_REGISTER(St_SrfStyleControlGrid), // 140
    ST_REGISTER(St_SrfStyleParamLine), // 141
    ST_REGISTER(St_DraughtingPreDefCrvFont), // 142
    ST_REGISTER(St_CurveStyle), // 143
    ST_REGISTER(St_SurfStyleBoundary), // 144
    ST_REGISTER(St_SurfSideStyle), // 145
    ST_REGISTER(St_SurfStyleUsage), // 146
    ST_REGISTER(St_PresentationStyleAssign), // 147
    ST_REGISTER(St_StyledItem), // 148
    ST_REGISTER(St_PresentationLayerAssign), // 149
    ST_REGISTER(TARVStepOverRidingStyledItem), // 150
    ST_REGISTER_AND_PARTS(St_SurfaceCurve), // 151
    ST_REGISTER(St_SurfPatch), // 152
    ST_REGISTER(St_SurfRenderProp), // 153
    ST_REGISTER(St_SrfStyleRender), // 154
    ST_REGISTER(St_SurStyReflectAmbient), // 155
    ST_REGISTER(St_SurStyReflectAmbientDiffuse), // 156
    ST_REGISTER(St_SurStyReflectAmbientDiffuseSpecular), // 157
    ST_REGISTER(St_SymbolColour), // 158
    ST_REGISTER(St_SymbolStyle), // 159
    ST_REGISTER(St_Torus), // 160
    ST_REGISTER(St_DegenTorus), // 161
    ST_REGISTER(St_TrimCurve), // 162
    ST_REGISTER(St_UniformCrv), // 163
    ST_REGISTER(St_UniformSrf), // 164
    ST_REGISTER_PART(St_PlaneAngleUnit), // 165
    ST_REGISTER_PART(St_SIUnit), // 166
    ST_REGISTER(St_SIUnitRecord), // 167
    ST_REGISTER_PART(St_ConvUnit), // 168
    ST_REGISTER(St_DimensionalExp), // 169
    ST_REGISTER_LONG(St_Vector), // 170
    ST_REGISTER(St_Vertex), // 171
    ST_REGISTER(St_VoidBody), // 172
    ST_REGISTER(St_WireShell), // 173
};

// In set-up order; each after the creator of its names.
constexpr St_ObserverRow kObservers[] = {
    ST_OBSERVE(St_GroupCreationObserver, St_AppGroupAssign), // 1
    ST_OBSERVE_LONG(St_DraughtingModelObserver, St_DraughtingModel), // 2
    {"St_BodyCreationObserver", {"FACE_BASED_SURFACE_MODEL", "FBSM"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 3
    {"St_BodyCreationObserver", {"FACETED_BREP", "FCTBR"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 4
    ST_OBSERVE(St_BrepShapeCreationObserver, St_GeomBndedSrfShapeRepresentation), // 5
    ST_OBSERVE(St_BrepShapeCreationObserver, St_GeomBndedWirShapeRepresentation), // 6
    {"St_BodyCreationObserver", {"GEOMETRIC_CURVE_SET", "GMCRST"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 7
    {"St_BodyCreationObserver", {"GEOMETRIC_SET", "GMTST"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 8
    ST_OBSERVE(St_BrepShapeCreationObserver, St_ManiSurfShape), // 9
    ST_OBSERVE(St_BrepShapeCreationObserver, St_NonManiSurfShape), // 10
    ST_OBSERVE(St_BrepShapeCreationObserver, St_AdvBRepShape), // 11
    ST_OBSERVE_LONG(St_BrepShapeCreationObserver, St_BrepShapeRep), // 12
    ST_OBSERVE(St_BrepShapeCreationObserver, St_ShapeRepresentation), // 13
    ST_OBSERVE(St_BrepShapeCreationObserver, St_MechDesignGeomPresentRepresentation), // 14
    {"St_BodyCreationObserver", {"SHELL_BASED_SURFACE_MODEL", "SBSM"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 15
    {"St_BodyCreationObserver", {"SHELL_BASED_WIREFRAME_MODEL", "SBWM"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 16
    {"St_BodyCreationObserver", {"EDGE_BASED_WIREFRAME_MODEL", "EBWM"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 17
    ST_OBSERVE(St_BrepShapeCreationObserver, St_ShellWireShape), // 18
    {"St_BodyCreationObserver", {"MANIFOLD_SOLID_BREP", "MNSLBR"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 19
    {"St_BodyCreationObserver", {"BREP_WITH_VOIDS", "BRWTVD"}, false, &St_MakeObserver<St_BodyCreationObserver>}, // 20
    ST_OBSERVE_FORM(St_ContextFormObserver, St_MechanicalContext, 1), // 21
    ST_OBSERVE_FORM(St_FaceSurfaceObserver, St_Face, 1), // 22
    ST_OBSERVE_FORM(St_OpenShellObserver, St_Shell, 1), // 23
    ST_OBSERVE_FORM(St_FaceSetObserver, St_Shell, 2), // 24
};

// Reaches the registration function of the creator base.
struct St_Registrar : St_ElementCreator {
    // Deriving from the creator base gives this function access to addMap as an inherited member;
    // it is static, so no registrar object is needed. The suffix is passed on beside the name,
    // null included, and is not joined to it here.
    static void add(const char* name, const St_ElementCreator* creator, const char* suffix) { addMap(name, creator, suffix); }
};

} // namespace

// Gives the table and its row count together; whatever count held before is overwritten, which
// lets St_RegisterAll use one variable for both tables. The rows are constants with static
// lifetime, so the caller must not free them and may keep the pointer.
const St_CreatorRow* St_RegistrationTable::creators(size_t& count) {
    // Taken from the array itself, so a row added to or removed from kCreators is picked up with
    // no number to adjust. The row numbers in the comments play no part in it.
    count = sizeof kCreators / sizeof kCreators[0];
    // The array is constexpr and thus complete before dynamic initialization begins.
    // St_RegisterAll depends on this, because it runs from the constructor of a global object in
    // another source file, and the order between such files is not fixed.
    return kCreators;
}

// Same contract as creators: count is set, and the pointer leads to constant rows that outlive the
// caller. The two tables are kept apart so that St_RegisterAll can finish all creator
// registrations before the first observer is made.
const St_ObserverRow* St_RegistrationTable::observers(size_t& count) {
    // Gives 24 for the present table. Only whole rows are counted, so an observer class attached
    // in several rows, such as St_BodyCreationObserver, counts once for each of them.
    count = sizeof kObservers / sizeof kObservers[0];
    // The rows hold pointers to their name texts and to the function that makes the observer; no
    // observer exists until setUpObservers calls that function.
    return kObservers;
}

// Walks the rows from first to last, asks each for its creator and hands every name of the row to
// St_Registrar::add. The order of rows is part of the result, since two rows may claim the same
// key. A name that is new to the registry must also stand in the key list of St_CreatorMap,
// because findCreator answers null for any other text. Creators are passed on by pointer and are
// not released here.
void St_RegistrationTable::registerCreators(const St_CreatorRow* rows, size_t count) {
    // A null table registers nothing even if count is not zero, and a count of zero never touches
    // rows.
    for (size_t i = 0; i < count && rows; ++i) {
        const St_CreatorRow& row = rows[i];
        // make is called once per row, not once per name, so all names of an entity, long and
        // short, share one creator pointer. The rows built by the ST_REGISTER macros always carry
        // a function; the null test serves rows written by hand without one.
        const St_ElementCreator* creator = row.make ? row.make() : nullptr;
        // Leaves out all names of the row instead of registering them with a null creator, so
        // whatever an earlier row registered under one of those names stays in place.
        if (!creator) continue;
        // nameCount stops at the first null or after six places, so names must be filled without
        // gaps or the later ones are lost. St_Shell uses all six: its row may hold no more, and
        // the observer row on its form 2 needs names 4 and 5. A part row passes "compound_data" as
        // the suffix, while the St_SurfaceCurve row has a null suffix because its part names
        // already contain that text, so it is not added twice.
        for (int k = 0; k < row.nameCount(); ++k) St_Registrar::add(row.names[k], creator, row.suffix);
    }
}

// Makes one observer for each row that has a make function, in table order. Each call makes a new
// set, and nothing here checks for observers from an earlier call; the done flag in St_RegisterAll
// is what keeps them from being attached twice. It has to run after registerCreators, as the
// observer rows refer to names whose creators are registered there.
void St_RegistrationTable::setUpObservers(const St_ObserverRow* rows, size_t count) {
    // Never destroyed: they stay attached for the life of the process.
    static std::vector<St_CreationObserver*>* live = new std::vector<St_CreationObserver*>();
    // Each row gets an object of its own, even where the class repeats, as in rows 3 and 4. The
    // whole row goes to make, because St_MakeObserver picks the constructor from oneName: with it
    // set only names[0] is passed, otherwise the count and the names array. For St_FaceSetObserver
    // that means 2 and the pair copied from names 4 and 5 of St_Shell into places 0 and 1. The
    // table rows have static lifetime, so that array is still valid after the constructor returns.
    // Rows without a make function and null results are passed over, so the vector holds only real
    // observers.
    for (size_t i = 0; i < count && rows; ++i)
        if (rows[i].make)
            if (St_CreationObserver* o = rows[i].make(rows[i])) live->push_back(o);
}
