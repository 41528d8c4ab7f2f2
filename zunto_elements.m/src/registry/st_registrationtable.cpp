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
#include "st_placement.h"
#include "st_point.h"
#include "st_conics.h"
#include "st_trimmed.h"
#include "st_compositecurve.h"
#include "st_surfacecurve.h"
#include "st_bspline.h"

#include <vector>

namespace {

// In registration order (row numbers in the comments).
constexpr St_CreatorRow kCreators[] = {
    {"TARVStepDocumentTypeCreator", {"DOCUMENT_TYPE", "DCMTYP"}, nullptr, false, &TARVStepDocumentTypeCreator::instance}, // 1
    {"TARVStepDocumentCreator", {"DOCUMENT", "DCMNT"}, nullptr, false, &TARVStepDocumentCreator::instance}, // 2
    {"St_DesignContextCreator", {"DESIGN_CONTEXT", "DSGCNT"}, nullptr, false, &St_DesignContextCreator::instance}, // 3
    {"St_MechanicalContextCreator", {"MECHANICAL_CONTEXT", "MCHCNT", "PRODUCT_CONTEXT", "PRDCNT"}, nullptr, false, &St_MechanicalContextCreator::instance}, // 4
    {"St_AppGroupAssignCreator", {"APPLIED_GROUP_ASSIGNMENT", "APGRAS"}, nullptr, false, &St_AppGroupAssignCreator::instance}, // 5
    {"St_GroupCreator", {"GROUP", "GROUP"}, nullptr, false, &St_GroupCreator::instance}, // 6
    {"St_NxtAssmUsageCreator", {"NEXT_ASSEMBLY_USAGE_OCCURRENCE", "NAUO"}, nullptr, false, &St_NxtAssmUsageCreator::instance}, // 7
    {"St_BSplineCrvWtsCreator", {"RATIONAL_B_SPLINE_CURVE", "RBSC"}, "compound_data", false, &St_BSplineCrvWtsCreator::instance}, // 8
    {"St_BSplineCrvKntsCreator", {"B_SPLINE_CURVE_WITH_KNOTS", "BSCWK"}, "compound_data", false, &St_BSplineCrvKntsCreator::instance}, // 9
    {"St_BaseBSplineCurveCreator", {"B_SPLINE_CURVE", "BSPCR"}, "compound_data", false, &St_BaseBSplineCurveCreator::instance}, // 10
    {"St_BoundedCurveCreator", {"BOUNDED_CURVE", "BNDCR"}, "compound_data", false, &St_BoundedCurveCreator::instance}, // 11
    {"St_ComplexCurveCreator", {"CURVE"}, nullptr, true, &St_ComplexCurveCreator::instance}, // 12
    {"St_BSplineSrfWtsCreator", {"RATIONAL_B_SPLINE_SURFACE", "RBSS"}, "compound_data", false, nullptr}, // 13
    {"St_BSplineSrfKntsCreator", {"B_SPLINE_SURFACE_WITH_KNOTS", "BSSWK"}, "compound_data", false, nullptr}, // 14
    {"St_BaseBSplineSurfaceCreator", {"B_SPLINE_SURFACE", "BSPSR"}, "compound_data", false, nullptr}, // 15
    {"St_BoundedSurfaceCreator", {"BOUNDED_SURFACE", "BNDSRF"}, "compound_data", false, nullptr}, // 16
    {"St_ComplexSurfaceCreator", {"SURFACE", "SRFC"}, "compound_data", false, nullptr}, // 17
    {"St_BezierCrvCreator", {"BEZIER_CURVE", "BZRCRV"}, nullptr, false, &St_BezierCrvCreator::instance}, // 18
    {"St_BezierSrfCreator", {"BEZIER_SURFACE", "BZRSRF"}, nullptr, false, nullptr}, // 19
    {"St_BoundaryCrvCreator", {"OUTER_BOUNDARY_CURVE", "OTBNCR", "BOUNDARY_CURVE", "BNDCRV"}, nullptr, false, &St_BoundaryCrvCreator::instance}, // 20
    {"St_BSplineCurveCreator", {"B_SPLINE_CURVE_WITH_KNOTS", "BSCWK"}, nullptr, false, &St_BSplineCurveCreator::instance}, // 21
    {"St_BSplineSurfaceCreator", {"B_SPLINE_SURFACE_WITH_KNOTS", "BSSWK"}, nullptr, false, nullptr}, // 22
    {"St_CCDesignApprovalCreator", {"CC_DESIGN_APPROVAL", "CCDSAP", "APPLIED_APPROVAL_ASSIGNMENT", "APAPAS"}, nullptr, false, &St_CCDesignApprovalCreator::instance}, // 23
    {"St_CCDesginDateTimeAssnCreator", {"CC_DESIGN_DATE_AND_TIME_ASSIGNMENT", "CDDATA", "APPLIED_DATE_AND_TIME_ASSIGNMENT", "ADATA"}, nullptr, false, &St_CCDesginDateTimeAssnCreator::instance}, // 24
    {"St_CCDesginSecurityClassfnCreator", {"CC_DESIGN_SECURITY_CLASSIFICATION", "CDSC", "APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT", "ASCA"}, nullptr, false, &St_CCDesginSecurityClassfnCreator::instance}, // 25
    {"St_CCDesginPersonOrgAssnCreator", {"CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT", "CDPAOA", "APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT", "APAOA"}, nullptr, false, &St_CCDesginPersonOrgAssnCreator::instance}, // 26
    {"St_CircleCreator", {"CIRCLE"}, nullptr, true, &St_CircleCreator::instance}, // 27
    {"St_ColourCreator", {"COLOUR"}, nullptr, true, nullptr}, // 28
    {"St_ColourSpecificationCreator", {"COLOUR_SPECIFICATION", "CLRSPC"}, nullptr, false, nullptr}, // 29
    {"St_ColourRgbCreator", {"COLOUR_RGB", "CLRRGB"}, nullptr, false, nullptr}, // 30
    {"St_PreDefinedColourCreator", {"PRE_DEFINED_COLOUR", "PRDFCL"}, nullptr, false, nullptr}, // 31
    {"St_DraughtingPreDefColorCreator", {"DRAUGHTING_PRE_DEFINED_COLOUR", "DPDC"}, nullptr, false, nullptr}, // 32
    {"St_CompCrvSegCreator", {"COMPOSITE_CURVE_SEGMENT", "CMCRSG"}, nullptr, false, &St_CompCrvSegCreator::instance}, // 33
    {"St_CompositeCrvCreator", {"COMPOSITE_CURVE"}, nullptr, true, &St_CompositeCrvCreator::instance}, // 34
    {"St_ConeCreator", {"CONICAL_SURFACE", "CNCSRF"}, nullptr, false, nullptr}, // 35
    {"St_Axis1PlacementCreator", {"AXIS1_PLACEMENT", "AX1PLC"}, nullptr, false, &St_Axis1PlacementCreator::instance}, // 36
    {"St_Axis2Placement2dCreator", {"AXIS2_PLACEMENT_2D", "A2PL2D"}, nullptr, false, &St_Axis2Placement2dCreator::instance}, // 37
    {"St_Axis2Placement3dCreator", {"AXIS2_PLACEMENT_3D", "A2PL3D"}, nullptr, false, &St_Axis2Placement3dCreator::instance}, // 38
    {"St_CarTransfOperatorCreator", {"CARTESIAN_TRANSFORMATION_OPERATOR_3D", "CTOPD"}, nullptr, false, &St_CarTransfOperatorCreator::instance}, // 39
    {"St_CrvBndedSrfCreator", {"CURVE_BOUNDED_SURFACE", "CRBNSR"}, nullptr, false, nullptr}, // 40
    {"St_CurveStyleRenderCreator", {"CURVE_STYLE_RENDERING", "CRSTRN"}, nullptr, false, nullptr}, // 41
    {"St_CtxDpShpRepCreator", {"CONTEXT_DEPENDENT_SHAPE_REPRESENTATION", "CDSR"}, nullptr, false, &St_CtxDpShpRepCreator::instance}, // 42
    {"St_CylinderCreator", {"CYLINDRICAL_SURFACE", "CYLSRF"}, nullptr, false, nullptr}, // 43
    {"St_DraughtingModelCreator", {"DRAUGHTING_MODEL", "DM"}, nullptr, false, nullptr}, // 44
    {"St_EdgeCreator", {"EDGE_CURVE", "EDGCRV"}, nullptr, false, nullptr}, // 45
    {"St_ConEdgeSetCreator", {"CONNECTED_EDGE_SET", "CNEDST"}, nullptr, false, nullptr}, // 46
    {"St_EllipseCreator", {"ELLIPSE", "ELLPS"}, nullptr, false, &St_EllipseCreator::instance}, // 47
    {"St_FaceCreator", {"ADVANCED_FACE", "ADVFC", "FACE_SURFACE", "FCSRF"}, nullptr, false, nullptr}, // 48
    {"St_OrientedFaceCreator", {"ORIENTED_FACE"}, nullptr, true, nullptr}, // 49
    {"St_FaceBodyCreator", {"FACE_BASED_SURFACE_MODEL", "FBSM"}, nullptr, false, nullptr}, // 50
    {"St_FaceOuterBoundCreator", {"FACE_OUTER_BOUND", "FCOTBN"}, nullptr, false, nullptr}, // 51
    {"St_FaceBoundCreator", {"FACE_BOUND", "FCBND"}, nullptr, false, nullptr}, // 52
    {"St_FacetedBodyCreator", {"FACETED_BREP", "FCTBR"}, nullptr, false, nullptr}, // 53
    {"St_FillAreaStyleColourCreator", {"FILL_AREA_STYLE_COLOUR", "FASC"}, nullptr, false, nullptr}, // 54
    {"St_GeomBndedSrfShapeRepresentationCreator", {"GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GBSSR"}, nullptr, false, &St_GeomBndedSrfShapeRepresentationCreator::instance}, // 55
    {"St_GeomBndedWirShapeRepresentationCreator", {"GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR"}, nullptr, false, &St_GeomBndedWirShapeRepresentationCreator::instance}, // 56
    {"St_GeomCurveSetBodyCreator", {"GEOMETRIC_CURVE_SET", "GMCRST"}, nullptr, false, nullptr}, // 57
    {"St_GeomSetBodyCreator", {"GEOMETRIC_SET", "GMTST"}, nullptr, false, nullptr}, // 58
    {"St_HeaderFileDescCreator", {"FILE_DESCRIPTION"}, nullptr, true, &St_HeaderFileDescCreator::instance}, // 59
    {"St_HeaderFileNameCreator", {"FILE_NAME"}, nullptr, true, &St_HeaderFileNameCreator::instance}, // 60
    {"St_HeaderFileSchemaCreator", {"FILE_SCHEMA"}, nullptr, true, &St_HeaderFileSchemaCreator::instance}, // 61
    {"St_HyperBolaCreator", {"HYPERBOLA", "HYPRBL"}, nullptr, false, &St_HyperBolaCreator::instance}, // 62
    {"St_ParaBolaCreator", {"PARABOLA", "PRBL"}, nullptr, false, &St_ParaBolaCreator::instance}, // 63
    {"St_IntCurveCreator", {"INTERSECTION_CURVE", "INTCRV", "SEAM_CURVE", "SMCRV"}, nullptr, false, &St_IntCurveCreator::instance}, // 64
    {"St_ItemDefTrnsCreator", {"ITEM_DEFINED_TRANSFORMATION", "ITDFTR"}, nullptr, false, &St_ItemDefTrnsCreator::instance}, // 65
    {"St_LightSourceCreator", {"LIGHT_SOURCE", "LGHSRC"}, nullptr, false, nullptr}, // 66
    {"St_LineCreator", {"LINE"}, nullptr, true, &St_LineCreator::instance}, // 67
    {"St_PolyLineCreator", {"POLYLINE", "PLYLN"}, nullptr, false, &St_PolyLineCreator::instance}, // 68
    {"St_LinearExtrusionSrfCreator", {"SURFACE_OF_LINEAR_EXTRUSION", "SL"}, nullptr, false, nullptr}, // 69
    {"St_EdgeLoopCreator", {"EDGE_LOOP", "EDGLP"}, nullptr, false, nullptr}, // 70
    {"St_VertexLoopCreator", {"VERTEX_LOOP", "VRTLP"}, nullptr, false, nullptr}, // 71
    {"St_ManiSurfShapeCreator", {"MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR"}, nullptr, false, &St_ManiSurfShapeCreator::instance}, // 72
    {"St_PlnAngMeasureWUnitCreator", {"PLANE_ANGLE_MEASURE_WITH_UNIT", "PAMWU"}, nullptr, false, &St_PlnAngMeasureWUnitCreator::instance}, // 73
    {"St_LenMeasureWUnitCreator", {"LENGTH_MEASURE_WITH_UNIT", "LMWU"}, nullptr, false, &St_LenMeasureWUnitCreator::instance}, // 74
    {"St_UncertaintyMeasrWUnitCreator", {"UNCERTAINTY_MEASURE_WITH_UNIT", "UMWU"}, nullptr, false, &St_UncertaintyMeasrWUnitCreator::instance}, // 75
    {"St_NonManiSurfShapeCreator", {"NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NMSSR"}, nullptr, false, &St_NonManiSurfShapeCreator::instance}, // 76
    {"St_OffsetSurfCreator", {"OFFSET_SURFACE", "OFFSRF"}, nullptr, false, nullptr}, // 77
    {"St_OrientedEdgeCreator", {"ORIENTED_EDGE", "ORNEDG"}, nullptr, false, nullptr}, // 78
    {"St_OrientedShellCreator", {"ORIENTED_CLOSED_SHELL", "ORCLSH"}, nullptr, false, nullptr}, // 79
    {"St_PlaneCreator", {"PLANE"}, nullptr, true, nullptr}, // 80
    {"St_PointCreator", {"CARTESIAN_POINT", "CRTPNT"}, nullptr, false, &St_PointCreator::instance}, // 81
    {"St_DirectionCreator", {"DIRECTION", "DRCTN"}, nullptr, false, &St_DirectionCreator::instance}, // 82
    {"St_PointOnCurveCreator", {"POINT_ON_CURVE", "PNONCR"}, nullptr, false, nullptr}, // 83
    {"St_PointOnSurfCreator", {"POINT_ON_SURFACE", "PNONSR"}, nullptr, false, nullptr}, // 84
    {"St_PointReplicaCreator", {"POINT_REPLICA", "PNTRPL"}, nullptr, false, nullptr}, // 85
    {"St_PointStyleCreator", {"POINT_STYLE", "PNTSTY"}, nullptr, false, nullptr}, // 86
    {"St_PolyLoopCreator", {"POLY_LOOP", "PLYLP"}, nullptr, false, nullptr}, // 87
    {"St_PreDefinedItemCreator", {"PRE_DEFINED_ITEM", "PRDFIT"}, nullptr, false, nullptr}, // 88
    {"St_PreDefinedMarkerCreator", {"PRE_DEFINED_MARKER", "PRDFMR"}, nullptr, false, nullptr}, // 89
    {"St_PreDefPresentStyleCreator", {"PRE_DEFINED_PRESENTATION_STYLE", "PDPS"}, nullptr, false, nullptr}, // 90
    {"St_FillAreaStyleCreator", {"FILL_AREA_STYLE", "FLARST"}, nullptr, false, nullptr}, // 91
    {"St_TextStyleCreator", {"TEXT_STYLE", "TXTSTY"}, nullptr, false, nullptr}, // 92
    {"St_ApproxTolCreator", {"APPROXIMATION_TOLERANCE"}, nullptr, true, nullptr}, // 93
    {"St_ProductDefinitionCreator", {"PRODUCT_DEFINITION", "PRDDFN"}, nullptr, false, &St_ProductDefinitionCreator::instance}, // 94
    {"St_ProductDefinitionShapeCreator", {"PRODUCT_DEFINITION_SHAPE", "PRDFSH"}, nullptr, false, &St_ProductDefinitionShapeCreator::instance}, // 95
    {"St_PrdDefWthAssocDocCreator", {"PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS", "PDWAD"}, nullptr, false, &St_PrdDefWthAssocDocCreator::instance}, // 96
    {"St_ProductCreator", {"PRODUCT", "PRDCT"}, nullptr, false, &St_ProductCreator::instance}, // 97
    {"St_ProductCatagoryCreator", {"PRODUCT_CATEGORY", "PRDCTG"}, nullptr, false, &St_ProductCatagoryCreator::instance}, // 98
    {"St_ProductRelPdtCatCreator", {"PRODUCT_RELATED_PRODUCT_CATEGORY", "PRPC"}, nullptr, false, &St_ProductRelPdtCatCreator::instance}, // 99
    {"St_ProductCatagoryRelationCreator", {"PRODUCT_CATEGORY_RELATIONSHIP", "PRCTRL"}, nullptr, false, &St_ProductCatagoryRelationCreator::instance}, // 100
    {"St_ProductDefFormCreator", {"PRODUCT_DEFINITION_FORMATION", "PRDFFR"}, nullptr, false, &St_ProductDefFormCreator::instance}, // 101
    {"St_ProductDefFormWthSpSrcCreator", {"PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE", "PDFWSS"}, nullptr, false, &St_ProductDefFormWthSpSrcCreator::instance}, // 102
    {"St_ProductDefinitionContextCreator", {"PRODUCT_DEFINITION_CONTEXT", "PRDFCN"}, nullptr, false, &St_ProductDefinitionContextCreator::instance}, // 103
    {"St_PropertyDefinitionCreator", {"PROPERTY_DEFINITION", "PRPDFN"}, nullptr, false, &St_PropertyDefinitionCreator::instance}, // 104
    {"St_ShapeAspectCreator", {"SHAPE_ASPECT", "SHPASP"}, nullptr, false, &St_ShapeAspectCreator::instance}, // 105
    {"St_QuasiUniformCrvCreator", {"QUASI_UNIFORM_CURVE", "QSUNCR"}, nullptr, false, &St_QuasiUniformCrvCreator::instance}, // 106
    {"St_QuasiUniformSrfCreator", {"QUASI_UNIFORM_SURFACE", "QSUNSR"}, nullptr, false, nullptr}, // 107
    {"St_GlobalUncertaintyAssContextCreator", {"GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT", "GC"}, "compound_data", false, &St_GlobalUncertaintyAssContextCreator::instance}, // 108
    {"St_GlobalUnitAssContextCreator", {"GLOBAL_UNIT_ASSIGNED_CONTEXT", "GUAC"}, "compound_data", false, &St_GlobalUnitAssContextCreator::instance}, // 109
    {"St_RepresentationContextCreator", {"REPRESENTATION_CONTEXT", "RPRCNT"}, "compound_data", false, &St_RepresentationContextCreator::instance}, // 110
    {"St_RectCompSurfaceCreator", {"RECTANGULAR_COMPOSITE_SURFACE", "RCCMSR"}, nullptr, false, nullptr}, // 111
    {"St_RectTrimSrfCreator", {"RECTANGULAR_TRIMMED_SURFACE", "RCTRSR"}, nullptr, false, nullptr}, // 112
    {"St_CrvReplicaCreator", {"CURVE_REPLICA", "CRVRPL"}, nullptr, false, nullptr}, // 113
    {"St_SrfReplicaCreator", {"SURFACE_REPLICA", "SRFRPL"}, nullptr, false, nullptr}, // 114
    {"St_MappedItemCreator", {"MAPPED_ITEM", "MPPITM"}, nullptr, false, &St_MappedItemCreator::instance}, // 115
    {"St_RepMapCreator", {"REPRESENTATION_MAP", "RPRMP"}, nullptr, false, &St_RepMapCreator::instance}, // 116
    {"St_RepRelationCreator", {"REPRESENTATION_RELATIONSHIP", "RPRRLT"}, nullptr, false, &St_RepRelationCreator::instance}, // 117
    {"St_RepRelWthTrnsCreator", {"REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION", "RRWT"}, "compound_data", false, &St_RepRelWthTrnsCreator::instance}, // 118
    {"St_ShpRepRelationCreator", {"SHAPE_REPRESENTATION_RELATIONSHIP", "SHRPRL"}, nullptr, false, &St_ShpRepRelationCreator::instance}, // 119
    {"St_ShpRepRelForCompInstCreator", {"SHAPE_REPRESENTATION_RELATIONSHIP", "SHRPRL"}, "compound_data", false, &St_ShpRepRelForCompInstCreator::instance}, // 120
    {"St_RevSrfCreator", {"SURFACE_OF_REVOLUTION", "SROFRV"}, nullptr, false, nullptr}, // 121
    {"St_ObjectRoleCreator", {"OBJECT_ROLE", "OBJRL"}, nullptr, false, &St_ObjectRoleCreator::instance}, // 122
    {"St_RoleAssocCreator", {"ROLE_ASSOCIATION", "RLASS"}, nullptr, false, &St_RoleAssocCreator::instance}, // 123
    {"St_SeamCurveCreator", {"SEAM_CURVE", "SMCRV"}, nullptr, false, &St_SeamCurveCreator::instance}, // 124
    {"St_AdvBRepShapeCreator", {"ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", "FACETED_BREP_SHAPE_REPRESENTATION", "FBSR"}, nullptr, false, &St_AdvBRepShapeCreator::instance}, // 125
    {"St_BrepShapeRepCreator", {"ADVANCED_BREP_REPRESENTATION"}, nullptr, true, &St_BrepShapeRepCreator::instance}, // 126
    {"St_ShapeDefRepresentationCreator", {"SHAPE_DEFINITION_REPRESENTATION", "SHDFRP"}, nullptr, false, &St_ShapeDefRepresentationCreator::instance}, // 127
    {"St_ShapeRepresentationCreator", {"SHAPE_REPRESENTATION", "SHPRPR"}, nullptr, false, &St_ShapeRepresentationCreator::instance}, // 128
    {"St_MechDesignGeomPresentRepresentationCreator", {"MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MDGPR"}, nullptr, false, &St_MechDesignGeomPresentRepresentationCreator::instance}, // 129
    {"St_ShellCreator", {"CLOSED_SHELL", "CLSSHL", "OPEN_SHELL", "OPNSHL", "CONNECTED_FACE_SET", "CNFCST"}, nullptr, false, nullptr}, // 130
    {"St_ShellBodyCreator", {"SHELL_BASED_SURFACE_MODEL", "SBSM"}, nullptr, false, nullptr}, // 131
    {"St_ShellWireBodyCreator", {"SHELL_BASED_WIREFRAME_MODEL", "SBWM"}, nullptr, false, nullptr}, // 132
    {"St_EdgeWireBodyCreator", {"EDGE_BASED_WIREFRAME_MODEL", "EBWM"}, nullptr, false, nullptr}, // 133
    {"St_ShellWireShapeCreator", {"SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "EBWSR"}, nullptr, false, &St_ShellWireShapeCreator::instance}, // 134
    {"St_SolidBodyCreator", {"MANIFOLD_SOLID_BREP", "MNSLBR"}, nullptr, false, nullptr}, // 135
    {"St_SphereCreator", {"SPHERICAL_SURFACE", "SPHSRF"}, nullptr, false, nullptr}, // 136
    {"St_SrfStyleFillAreaCreator", {"SURFACE_STYLE_FILL_AREA", "SSFA"}, nullptr, false, nullptr}, // 137
    {"St_SrfStyleSilCreator", {"SURFACE_STYLE_SILHOUETTE", "SRSTSL"}, nullptr, false, nullptr}, // 138
    {"St_SrfStyleSegCrvCreator", {"SURFACE_STYLE_SEGMENTATION_CURVE", "SSSC"}, nullptr, false, nullptr}, // 139
    {"St_SrfStyleControlGridCreator", {"SURFACE_STYLE_CONTROL_GRID", "SSCG"}, nullptr, false, nullptr}, // 140
    {"St_SrfStyleParamLineCreator", {"SURFACE_STYLE_PARAMETER_LINE", "SSPL"}, nullptr, false, nullptr}, // 141
    {"St_DraughtingPreDefCrvFontCreator", {"DRAUGHTING_PRE_DEFINED_CURVE_FONT", "DPDCF"}, nullptr, false, nullptr}, // 142
    {"St_CurveStyleCreator", {"CURVE_STYLE", "CRVSTY"}, nullptr, false, nullptr}, // 143
    {"St_SurfStyleBoundaryCreator", {"SURFACE_STYLE_BOUNDARY", "SRSTBN"}, nullptr, false, nullptr}, // 144
    {"St_SurfSideStyleCreator", {"SURFACE_SIDE_STYLE", "SRSDST"}, nullptr, false, nullptr}, // 145
    {"St_SurfStyleUsageCreator", {"SURFACE_STYLE_USAGE", "SRSTUS"}, nullptr, false, nullptr}, // 146
    {"St_PresentationStyleAssignCreator", {"PRESENTATION_STYLE_ASSIGNMENT", "PRSTAS"}, nullptr, false, nullptr}, // 147
    {"St_StyledItemCreator", {"STYLED_ITEM", "STYITM"}, nullptr, false, nullptr}, // 148
    {"St_PresentationLayerAssignCreator", {"PRESENTATION_LAYER_ASSIGNMENT", "PRLYAS"}, nullptr, false, nullptr}, // 149
    {"TARVStepOverRidingStyledItemCreator", {"OVER_RIDING_STYLED_ITEM", "ORSI"}, nullptr, false, nullptr}, // 150
    {"St_SurfaceCurveCreator", {"SURFACE_CURVE", "SRFCRV", "SURFACE_CURVEcompound_data", "SRFCRVcompound_data"}, nullptr, false, &St_SurfaceCurveCreator::instance}, // 151
    {"St_SurfPatchCreator", {"SURFACE_PATCH", "SRFPTC"}, nullptr, false, nullptr}, // 152
    {"St_SurfRenderPropCreator", {"SURFACE_RENDERING_PROPERTIES", "SRRNPR"}, nullptr, false, nullptr}, // 153
    {"St_SrfStyleRenderCreator", {"SURFACE_STYLE_RENDERING", "SRSTRN"}, nullptr, false, nullptr}, // 154
    {"St_SurStyReflectAmbientCreator", {"SURFACE_STYLE_REFLECTANCE_AMBIENT", "SSRA"}, nullptr, false, nullptr}, // 155
    {"St_SurStyReflectAmbientDiffuseCreator", {"SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE", "SSRAD"}, nullptr, false, nullptr}, // 156
    {"St_SurStyReflectAmbientDiffuseSpecularCreator", {"SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR", "SSRADS"}, nullptr, false, nullptr}, // 157
    {"St_SymbolColourCreator", {"SYMBOL_COLOUR", "SYMCLR"}, nullptr, false, nullptr}, // 158
    {"St_SymbolStyleCreator", {"SYMBOL_STYLE", "SYMSTY"}, nullptr, false, nullptr}, // 159
    {"St_TorusCreator", {"TOROIDAL_SURFACE", "TRDSRF"}, nullptr, false, nullptr}, // 160
    {"St_DegenTorusCreator", {"DEGENERATE_TOROIDAL_SURFACE", "DGTRSR"}, nullptr, false, nullptr}, // 161
    {"St_TrimCurveCreator", {"TRIMMED_CURVE", "TRMCRV"}, nullptr, false, &St_TrimCurveCreator::instance}, // 162
    {"St_UniformCrvCreator", {"UNIFORM_CURVE", "UNFCRV"}, nullptr, false, &St_UniformCrvCreator::instance}, // 163
    {"St_UniformSrfCreator", {"UNIFORM_SURFACE", "UNFSRF"}, nullptr, false, nullptr}, // 164
    {"St_PlaneAngleUnitCreator", {"PLANE_ANGLE_UNIT", "PLANUN"}, "compound_data", false, &St_PlaneAngleUnitCreator::instance}, // 165
    {"St_SIUnitCreator", {"SI_UNIT", "SUNT"}, "compound_data", false, &St_SIUnitCreator::instance}, // 166
    {"St_SIUnitRecordCreator", {"SI_UNIT", "SUNT"}, nullptr, false, &St_SIUnitRecordCreator::instance}, // 167
    {"St_ConvUnitCreator", {"CONVERSION_BASED_UNIT", "CNBSUN"}, "compound_data", false, &St_ConvUnitCreator::instance}, // 168
    {"St_DimensionalExpCreator", {"DIMENSIONAL_EXPONENTS", "DMNEXP"}, nullptr, false, &St_DimensionalExpCreator::instance}, // 169
    {"St_VectorCreator", {"VECTOR"}, nullptr, true, &St_VectorCreator::instance}, // 170
    {"St_VertexCreator", {"VERTEX_POINT", "VRTPNT"}, nullptr, false, nullptr}, // 171
    {"St_VoidBodyCreator", {"BREP_WITH_VOIDS", "BRWTVD"}, nullptr, false, nullptr}, // 172
    {"St_WireShellCreator", {"WIRE_SHELL", "WIRSHL"}, nullptr, false, nullptr}, // 173
};

// In set-up order; each after the creator of its names.
constexpr St_ObserverRow kObservers[] = {
    {"St_GroupCreationObserver", {"APPLIED_GROUP_ASSIGNMENT", "APGRAS"}, false, &St_MakeObserver<St_GroupCreationObserver>}, // 1
    {"St_DraughtingModelObserver", {"DRAUGHTING_MODEL", "DM"}, false, nullptr}, // 2
    {"St_BodyCreationObserver", {"FACE_BASED_SURFACE_MODEL", "FBSM"}, false, nullptr}, // 3
    {"St_BodyCreationObserver", {"FACETED_BREP", "FCTBR"}, false, nullptr}, // 4
    {"St_BrepShapeCreationObserver", {"GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GBSSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 5
    {"St_BrepShapeCreationObserver", {"GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 6
    {"St_BodyCreationObserver", {"GEOMETRIC_CURVE_SET", "GMCRST"}, false, nullptr}, // 7
    {"St_BodyCreationObserver", {"GEOMETRIC_SET", "GMTST"}, false, nullptr}, // 8
    {"St_BrepShapeCreationObserver", {"MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 9
    {"St_BrepShapeCreationObserver", {"NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "NMSSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 10
    {"St_BrepShapeCreationObserver", {"ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR", "FACETED_BREP_SHAPE_REPRESENTATION", "FBSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 11
    {"St_BrepShapeCreationObserver", {"ADVANCED_BREP_REPRESENTATION"}, true, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 12
    {"St_BrepShapeCreationObserver", {"SHAPE_REPRESENTATION", "SHPRPR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 13
    {"St_BrepShapeCreationObserver", {"MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MDGPR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 14
    {"St_BodyCreationObserver", {"SHELL_BASED_SURFACE_MODEL", "SBSM"}, false, nullptr}, // 15
    {"St_BodyCreationObserver", {"SHELL_BASED_WIREFRAME_MODEL", "SBWM"}, false, nullptr}, // 16
    {"St_BodyCreationObserver", {"EDGE_BASED_WIREFRAME_MODEL", "EBWM"}, false, nullptr}, // 17
    {"St_BrepShapeCreationObserver", {"SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR", "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION", "EBWSR"}, false, &St_MakeObserver<St_BrepShapeCreationObserver>}, // 18
    {"St_BodyCreationObserver", {"MANIFOLD_SOLID_BREP", "MNSLBR"}, false, nullptr}, // 19
    {"St_BodyCreationObserver", {"BREP_WITH_VOIDS", "BRWTVD"}, false, nullptr}, // 20
    {"St_ContextFormObserver", {"PRODUCT_CONTEXT", "PRDCNT"}, false, &St_MakeObserver<St_ContextFormObserver>}, // 21
};

// Reaches the registration function of the creator base.
struct St_Registrar : St_ElementCreator {
    static void add(const char* name, const St_ElementCreator* creator, const char* suffix) { addMap(name, creator, suffix); }
};

} // namespace

const St_CreatorRow* St_RegistrationTable::creators(size_t& count) {
    count = sizeof kCreators / sizeof kCreators[0];
    return kCreators;
}

const St_ObserverRow* St_RegistrationTable::observers(size_t& count) {
    count = sizeof kObservers / sizeof kObservers[0];
    return kObservers;
}

void St_RegistrationTable::registerCreators(const St_CreatorRow* rows, size_t count) {
    for (size_t i = 0; i < count && rows; ++i) {
        const St_CreatorRow& row = rows[i];
        const St_ElementCreator* creator = row.make ? row.make() : nullptr;
        if (!creator) continue;
        for (int k = 0; k < row.nameCount(); ++k) St_Registrar::add(row.names[k], creator, row.suffix);
    }
}

void St_RegistrationTable::setUpObservers(const St_ObserverRow* rows, size_t count) {
    // Never destroyed: they stay attached for the life of the process.
    static std::vector<St_CreationObserver*>* live = new std::vector<St_CreationObserver*>();
    for (size_t i = 0; i < count && rows; ++i)
        if (rows[i].make)
            if (St_CreationObserver* o = rows[i].make(rows[i])) live->push_back(o);
}
