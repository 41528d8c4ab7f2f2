// Option names, values, options, option sets and the internal option manager
// of the host base library.
//
// Option name texts. Every TARVOptionName constant is a distinct C text that
// converts to TARVString where a key is wanted:
//   - internal options Zunto_A_B_C are "/Zunto/A/B/C" (an underscore becomes a
//     slash), so Zunto_Import_Mode_Solid_Tplgy is "/Zunto/Import/Mode/Solid/Tplgy";
//   - the progress and message observables keep their plain names:
//     Zunto_ReadPhase "ReadPhase", Zunto_WritePhase "WritePhase",
//     Zunto_Messanger "Messanger", Zunto_Import "Import", Zunto_Import_Surface
//     "Import_Surface", Zunto_Import_Curve "Import_Curve", Zunto_Import_Vertex
//     "Import_Vertex";
//   - user options and healing options are their member name with an
//     underscore turned into a slash (TranslateClassVISolid is
//     "TranslateClassVISolid", Import_Repair is "Import/Repair").
//
// Value conversions (TARVValue::GetValue into a type other than the held one):
//   into bool:    int and double are true when not zero; a text is true for
//                 "true" or "1", false for "false" or "0" (ASCII case ignored),
//                 anything else fails.
//   into int:     bool gives 1 or 0; a double converts only when it is a whole
//                 number inside the 32-bit range; a text converts only when it
//                 is an optional sign and decimal digits inside the range.
//   into double:  bool gives 1.0 or 0.0, int its value; a text converts only
//                 when the whole text is one number.
//   into text:    bool gives "true" or "false", numbers their shortest decimal
//                 form that reads back exactly; 8-bit and 16-bit texts convert
//                 into each other (16-bit units above 0xFF become "?").
//   An empty value converts into nothing. A failed conversion leaves the
//   output untouched.
//
// An option keeps the type of the value it holds once it has one:
// TARVOption::SetValue converts the new value into that type and fails
// (leaving the option as it was) when the conversion fails; an option without
// a value takes the new value as it is.
//
// TARVInternalOptionManager (one per process):
//   - AddOption on a key that is already registered answers the SAME option
//     object, with its value reset to the new default (and its type to the
//     type of that default). A nested engine start therefore puts every
//     setting made since the previous start back to its default.
//   - Keys are compared exactly (case-sensitive).
//   - Options are listed in registration order.
//   - Option objects are never freed while the process runs: RemoveOption and
//     Clear (test hooks) only detach them, so a pointer kept elsewhere stays
//     valid; a detached option is no longer found by GetOption.
//
// TARVOptionUtils reads options null-safe: a null option, or one whose value
// does not convert, answers the fallback the caller passes. Callers pass the
// option's default; for the read-class switches (a missing one counts as
// enabled) that is true. Without a fallback argument it is false, 0 or 0.0.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"

#include <cstdint>
#include <memory>

// X(member, text): every option name of the host.
#define TARV_OPTION_NAMES(X)                                                                                           \
    /* progress and message observables */                                                                           \
    X(Zunto_ReadPhase, "ReadPhase")                                                                                    \
    X(Zunto_WritePhase, "WritePhase")                                                                                  \
    X(Zunto_Import, "Import")                                                                                          \
    X(Zunto_Import_Surface, "Import_Surface")                                                                          \
    X(Zunto_Import_Curve, "Import_Curve")                                                                              \
    X(Zunto_Import_Vertex, "Import_Vertex")                                                                            \
    X(Zunto_Messanger, "Messanger")                                                                                    \
    /* transfer modes of bodies written into the file */                                                             \
    X(Zunto_Import_Mode_Free, "/Zunto/Import/Mode/Free")                                                               \
    X(Zunto_Import_Mode_Solid_Tplgy, "/Zunto/Import/Mode/Solid/Tplgy")                                                 \
    X(Zunto_Import_Mode_Solid_Tplgy_false_Trim, "/Zunto/Import/Mode/Solid/Tplgy/false/Trim")                           \
    X(Zunto_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, "/Zunto/Import/Mode/Solid/Tplgy/false/Trim/true/Stitch")   \
    X(Zunto_Import_Mode_Solid_Tplgy_false_Wire, "/Zunto/Import/Mode/Solid/Tplgy/false/Wire")                           \
    X(Zunto_Import_Mode_Solid_Trim, "/Zunto/Import/Mode/Solid/Trim")                                                   \
    X(Zunto_Import_Mode_Solid_Trim_true_Stitch, "/Zunto/Import/Mode/Solid/Trim/true/Stitch")                           \
    X(Zunto_Import_Mode_Solid_Wire, "/Zunto/Import/Mode/Solid/Wire")                                                   \
    X(Zunto_Import_Mode_Assem, "/Zunto/Import/Mode/Assem")                                                             \
    X(Zunto_Import_Mode_Assem_true_Free, "/Zunto/Import/Mode/Assem/true/Free")                                         \
    X(Zunto_Import_Mode_Assem_true_Flatten, "/Zunto/Import/Mode/Assem/true/Flatten")                                   \
    X(Zunto_Import_Preprocess_Split_XGeneric, "/Zunto/Import/Preprocess/Split/XGeneric")                               \
    X(Zunto_Import_Preprocess_Split_XUlvo, "/Zunto/Import/Preprocess/Split/XUlvo")                                     \
    X(Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart, "/Zunto/Import/Mode/Solid/Tplgy/WriteMultiLumpPart")           \
    /* writing the file */                                                                                           \
    X(Zunto_Export_FileProperties_StepAP214, "/Zunto/Export/FileProperties/StepAP214")                                 \
    X(Zunto_Write_ColorTransfer, "/Zunto/Write/ColorTransfer")                                                         \
    X(Zunto_Write_Solid_Class3, "/Zunto/Write/Solid/Class3")                                                           \
    X(Zunto_Write_Solid_Class2Trim, "/Zunto/Write/Solid/Class2Trim")                                                   \
    X(Zunto_Write_Trim_Class3, "/Zunto/Write/Trim/Class3")                                                             \
    X(Zunto_Write_Trim_Class2Trim, "/Zunto/Write/Trim/Class2Trim")                                                     \
    X(Zunto_Write_Wire_Class2, "/Zunto/Write/Wire/Class2")                                                             \
    X(Zunto_Write_Wire_Class3, "/Zunto/Write/Wire/Class3")                                                             \
    X(Zunto_Write_AngleInDegrees, "/Zunto/Write/AngleInDegrees")                                                       \
    X(Zunto_Write_WriteClass4AsFaceBasedSrfModel, "/Zunto/Write/WriteClass4AsFaceBasedSrfModel")                       \
    X(Zunto_Write_FileStartLineNo, "/Zunto/Write/FileStartLineNo")                                                     \
    X(Zunto_Write_FileLineIncrement, "/Zunto/Write/FileLineIncrement")                                                 \
    X(Zunto_Write_FileLineLength, "/Zunto/Write/FileLineLength")                                                       \
    X(Zunto_Write_WriteAssemAsCtxtDepShapeRep, "/Zunto/Write/WriteAssemAsCtxtDepShapeRep")                             \
    X(Zunto_Write_UnitFactor, "/Zunto/Write/UnitFactor")                                                               \
    X(Zunto_Write_MultFactor, "/Zunto/Write/MultFactor")                                                               \
    X(Zunto_Write_ExportScale, "/Zunto/Write/ExportScale")                                                             \
    X(Zunto_Write_Tolerance, "/Zunto/Write/Tolerance")                                                                 \
    X(Zunto_DefaultUnitFactor, "/Zunto/DefaultUnitFactor")                                                             \
    X(Zunto_WriteShortName, "/Zunto/WriteShortName")                                                                   \
    /* reading the file */                                                                                           \
    X(Zunto_Import_ColorTransfer, "/Zunto/Import/ColorTransfer")                                                       \
    X(Zunto_Read_Class6Solid, "/Zunto/Read/Class6Solid")                                                               \
    X(Zunto_Read_Class5FacetedSolid, "/Zunto/Read/Class5FacetedSolid")                                                 \
    X(Zunto_Read_Class4Faces, "/Zunto/Read/Class4Faces")                                                               \
    X(Zunto_Read_Class3Wires, "/Zunto/Read/Class3Wires")                                                               \
    X(Zunto_Read_Class2Wires, "/Zunto/Read/Class2Wires")                                                               \
    X(Zunto_Read_Class2Faces, "/Zunto/Read/Class2Faces")                                                               \
    X(Zunto_Read_Class1, "/Zunto/Read/Class1")                                                                         \
    X(Zunto_Import_Explode_Class2Wires, "/Zunto/Import/Explode/Class2Wires")                                           \
    X(Zunto_Import_Explode_Class3Wires, "/Zunto/Import/Explode/Class3Wires")                                           \
    X(Zunto_Import_Class4Faces_AsTrim, "/Zunto/Import/Class4Faces/AsTrim")                                             \
    X(Zunto_Read_Class2SurfsInSingleMultiLumpedBody, "/Zunto/Read/Class2SurfsInSingleMultiLumpedBody")                 \
    X(Zunto_Read_MergeWireDuplVertices, "/Zunto/Read/MergeWireDuplVertices")                                           \
    X(Zunto_Read_MergeFaceLoops, "/Zunto/Read/MergeFaceLoops")                                                         \
    X(Zunto_Read_OverrideFaceColorWithBodyColor, "/Zunto/Read/OverrideFaceColorWithBodyColor")                         \
    X(Zunto_Read_PropagateColDownwards, "/Zunto/Read/PropagateColDownwards")                                           \
    X(Zunto_Read_ReadFreePoints, "/Zunto/Read/ReadFreePoints")                                                         \
    X(Zunto_Read_CreateMultiLumpBody, "/Zunto/Read/CreateMultiLumpBody")                                               \
    X(Zunto_Read_TransferLayerAttribs, "/Zunto/Read/TransferLayerAttribs")                                             \
    X(Zunto_Read_TransferSelectionSet, "/Zunto/Read/TransferSelectionSet")                                             \
    X(Zunto_Read_ProductDefintionBased, "/Zunto/Read/ProductDefintionBased")                                           \
    X(Zunto_Read_Product1stField, "/Zunto/Read/Product1stField")                                                       \
    X(Zunto_Read_InterpretAngleAsDegreeIfReqd, "/Zunto/Read/InterpretAngleAsDegreeIfReqd")                             \
    X(Zunto_Read_DoSubset, "/Zunto/Read/DoSubset")                                                                     \
    X(Zunto_ReadScaleFactor, "/Zunto/ReadScaleFactor")                                                                 \
    /* attribute transfer */                                                                                         \
    X(Zunto_TranslateAttributes, "/Zunto/TranslateAttributes")                                                         \
    X(Zunto_TranslateProductIdAttributes, "/Zunto/TranslateProductIdAttributes")                                       \
    /* user options */                                                                                               \
    X(TranslateAttributes, "TranslateAttributes")                                                                      \
    X(TranslateSolidAsClassIV, "TranslateSolidAsClassIV")                                                              \
    X(TranslateSolidAsClassIISurface, "TranslateSolidAsClassIISurface")                                                \
    X(TranslateSolidAsClassIIWires, "TranslateSolidAsClassIIWires")                                                    \
    X(TranslateSolidAsNonManifoldSurface, "TranslateSolidAsNonManifoldSurface")                                        \
    X(TranslateSheetAsNonManifoldSurface, "TranslateSheetAsNonManifoldSurface")                                        \
    X(TranslateSheetAsClassIISurface, "TranslateSheetAsClassIISurface")                                                \
    X(TranslateWireAsClassIIWires, "TranslateWireAsClassIIWires")                                                      \
    X(TranslateWireAsClassIIIWires, "TranslateWireAsClassIIIWires")                                                    \
    X(WriteSolidClass3, "WriteSolidClass3")                                                                            \
    X(ConvTrimToClassIVFaces, "ConvTrimToClassIVFaces")                                                                \
    X(ConvTrimToClassIIIWires, "ConvTrimToClassIIIWires")                                                              \
    X(TranslateClassIIIWires, "TranslateClassIIIWires")                                                                \
    X(TranslateClassIIWires, "TranslateClassIIWires")                                                                  \
    X(TranslateClassIIFaces, "TranslateClassIIFaces")                                                                  \
    X(TranslateClassIVFaces, "TranslateClassIVFaces")                                                                  \
    X(TranslateClassIVAsTrim, "TranslateClassIVAsTrim")                                                                \
    X(TranslateClassVFacetedSolid, "TranslateClassVFacetedSolid")                                                      \
    X(TranslateClassVISolid, "TranslateClassVISolid")                                                                  \
    X(TranslateStepClassI, "TranslateStepClassI")                                                                      \
    X(TranslateAllClass2SheetsInSingleBody, "TranslateAllClass2SheetsInSingleBody")                                    \
    X(TranslateAsAp214Format, "TranslateAsAp214Format")                                                                \
    X(ExplodeClassIIWires, "ExplodeClassIIWires")                                                                      \
    X(ProductDefBasedRead, "ProductDefBasedRead")                                                                      \
    X(ReadProduct1stField, "ReadProduct1stField")                                                                      \
    X(InterpretAngleAsDegree, "InterpretAngleAsDegree")                                                                \
    X(OverrideFaceColorWithBodyColor, "OverrideFaceColorWithBodyColor")                                                \
    X(WriteAssemAsCtxtDepShapeRep, "WriteAssemAsCtxtDepShapeRep")                                                      \
    X(EnableMultiLumpBody, "EnableMultiLumpBody")                                                                      \
    X(CreateMultiLumpBody, "CreateMultiLumpBody")                                                                      \
    X(WriteShortName, "WriteShortName")                                                                                \
    X(FileTolerance, "FileTolerance")                                                                                  \
    X(AngleUnit, "AngleUnit")                                                                                          \
    X(FileLineLength, "FileLineLength")                                                                                \
    X(FileLineIncrement, "FileLineIncrement")                                                                          \
    X(StepFileStartLineNumber, "StepFileStartLineNumber")                                                              \
    /* file header texts given by the host */                                                                       \
    X(AuthorName, "AuthorName")                                                                                        \
    X(OrganizationName, "OrganizationName")                                                                            \
    X(Authorization, "Authorization")                                                                                  \
    X(FileDescription, "FileDescription")                                                                              \
    X(ImplementationLevel, "ImplementationLevel")                                                                      \
    X(ProgramName, "ProgramName")                                                                                      \
    X(DateTimeStamp, "DateTimeStamp")                                                                                  \
    X(SchemaName, "SchemaName")                                                                                        \
    X(PreProcessorVersion, "PreProcessorVersion")                                                                      \
    X(FileName, "FileName")                                                                                            \
    /* healing and conversion settings of the host's stages */                                                      \
    X(SingleEdgeWires, "SingleEdgeWires")                                                                              \
    X(ChangeVertexGeom, "ChangeVertexGeom")                                                                            \
    X(CheckAndFixG13dCrv, "CheckAndFixG13dCrv")                                                                        \
    X(Import_Repair, "Import/Repair")                                                                                  \
    X(Import_Mode_Solid_Trim_true_Stitch, "Import/Mode/Solid/Trim/true/Stitch")                                        \
    X(FixCntrlPtCoincidence, "FixCntrlPtCoincidence")                                                                  \
    X(FixBadSurfaceClosure, "FixBadSurfaceClosure")                                                                    \
    X(RepairTrim, "RepairTrim")                                                                                        \
    X(FixSurfSelfIntxn, "FixSurfSelfIntxn")                                                                            \
    X(FixCrvSelfIntxn, "FixCrvSelfIntxn")                                                                              \
    X(FixTedgeErrors, "FixTedgeErrors")                                                                                \
    X(FixCurveSense, "FixCurveSense")                                                                                  \
    X(UseNewApi, "UseNewApi")                                                                                          \
    X(ApproximateSurf, "ApproximateSurf")                                                                              \
    X(HealBodyPostProcess_Zunto, "HealBodyPostProcess/Zunto")                                                          \
    X(UnstitchNMEdge, "UnstitchNMEdge")                                                                                \
    X(UnstitchNMVertex, "UnstitchNMVertex")                                                                            \
    X(ChkForSmallEdges, "ChkForSmallEdges")                                                                            \
    X(PreprocessBodyPreProcess_Zunto, "PreprocessBodyPreProcess/Zunto")                                                \
    X(LayersThruMultipleLevels, "LayersThruMultipleLevels")                                                            \
    X(ConvertToSpline_true_SplineAsRational, "ConvertToSpline/true/SplineAsRational")                                  \
    X(ChkSeam, "ChkSeam")

struct TARVOptionName {
#define TARV_DECLARE_OPTION_NAME(member, text) static constexpr const char* member = text;
    TARV_OPTION_NAMES(TARV_DECLARE_OPTION_NAME)
#undef TARV_DECLARE_OPTION_NAME

    struct Entry {
        const char* member;
        const char* text;
    };
    // Every constant, in declaration order.
    static const Entry* All(size_t& count);
};

// One value of an option: empty, bool, int, double, 8-bit or 16-bit text.
class TARVValue {
public:
    enum Type { Empty = 0, Bool, Int, Double, String, WString };

    TARVValue() = default;
    TARVValue(bool v) : type_(Bool), b_(v) {}
    TARVValue(int v) : type_(Int), i_(v) {}
    TARVValue(double v) : type_(Double), d_(v) {}
    TARVValue(const Zr_String& v) : type_(String), s_(v) {}
    TARVValue(const char* v) : type_(String), s_(v) {}
    TARVValue(const TARVString& v) : type_(WString), w_(v) {}

    Type GetType() const { return type_; }
    bool IsEmpty() const { return type_ == Empty; }
    // The value of a Bool (false for any other type).
    bool boolValue() const { return type_ == Bool && b_; }
    // "none", "bool", "int", "double", "string", "wstring".
    static const char* TypeName(Type t);

    // Conversions as in the table at the top of this header; false (output
    // untouched) when the value does not convert.
    bool GetValue(bool& out) const;
    bool GetValue(int& out) const;
    bool GetValue(double& out) const;
    bool GetValue(Zr_String& out) const;
    bool GetValue(TARVString& out) const;

    // This value converted into type t; false (out untouched) when it does
    // not convert. Converting into Empty fails.
    bool ConvertTo(Type t, TARVValue& out) const;

    // Same type and same value.
    friend bool operator==(const TARVValue& a, const TARVValue& b);
    friend bool operator!=(const TARVValue& a, const TARVValue& b) { return !(a == b); }

private:
    Type type_ = Empty;
    bool b_ = false;
    int i_ = 0;
    double d_ = 0.0;
    Zr_String s_;
    TARVString w_;
};

// A named value.
class TARVOption {
public:
    TARVOption() = default;
    TARVOption(const TARVString& name, const TARVValue& value) : name_(name), value_(value) {}

    const TARVString& GetName() const { return name_; }
    TARVValue::Type GetType() const { return value_.GetType(); }
    const TARVValue& Value() const { return value_; }

    QELMResult GetValue(TARVValue& out) const;
    // Failure when the value is empty or does not convert.
    QELMResult GetValue(bool& out) const;
    QELMResult GetValue(int& out) const;
    QELMResult GetValue(double& out) const;
    QELMResult GetValue(Zr_String& out) const;
    QELMResult GetValue(TARVString& out) const;

    // Converted into the type the option holds (see the top of this header);
    // Failure, option unchanged, when it does not convert or is empty.
    QELMResult SetValue(const TARVValue& v);
    QELMResult SetValue(bool v) { return SetValue(TARVValue(v)); }
    QELMResult SetValue(int v) { return SetValue(TARVValue(v)); }
    QELMResult SetValue(double v) { return SetValue(TARVValue(v)); }
    QELMResult SetValue(const char* v) { return SetValue(TARVValue(v)); }

    // Replaces value and type.
    void Reset(const TARVValue& v) { value_ = v; }

private:
    TARVString name_;
    TARVValue value_;
};

// An ordered set of options (registration order); keys compared exactly.
class TARVOptions {
public:
    TARVOptions();
    ~TARVOptions();
    TARVOptions(const TARVOptions& o);
    TARVOptions& operator=(const TARVOptions& o);

    // Adds the option, or replaces the value (and type) of the one already
    // under the key; answers it.
    TARVOption* AddOption(const TARVString& key, const TARVValue& value);
    TARVOption* AddOption(const TARVString& key, bool value) { return AddOption(key, TARVValue(value)); }
    TARVOption* AddOption(const TARVString& key, int value) { return AddOption(key, TARVValue(value)); }
    TARVOption* AddOption(const TARVString& key, double value) { return AddOption(key, TARVValue(value)); }
    TARVOption* AddOption(const TARVString& key, const char* value) = delete;

    TARVOption* GetOption(const TARVString& key) const;
    int GetCount() const;
    TARVOption* GetOptionAt(int i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide internal options.
class TARVInternalOptionManager {
public:
    // Registers the key with the default, or resets the option already
    // registered under it to the default; answers the option.
    static TARVOption* AddOption(const TARVString& key, bool value);
    static TARVOption* AddOption(const TARVString& key, int value);
    static TARVOption* AddOption(const TARVString& key, double value);
    // A text literal must not pick the bool overload.
    static TARVOption* AddOption(const TARVString& key, const char* value) = delete;

    // The option under the key, or null.
    static TARVOption* GetOption(const TARVString& key);
    // Registered options in registration order.
    static TARVDynamicArray<TARVOption*> GetOptions();
    static int GetCount();

    // Test hooks: detach one option (false when absent) or all of them.
    static bool RemoveOption(const TARVString& key);
    static void Clear();
};

// Null-safe typed reads.
class TARVOptionUtils {
public:
    static bool GetBoolValue(const TARVOption* option, bool fallback = false) {
        // A boolean option is read on every record written: its value at once.
        if (option && option->GetType() == TARVValue::Bool) return option->Value().boolValue();
        return GetConvertedBool(option, fallback);
    }
    static int GetIntValue(const TARVOption* option, int fallback = 0);
    static double GetDoubleValue(const TARVOption* option, double fallback = 0.0);

private:
    static bool GetConvertedBool(const TARVOption* option, bool fallback);
};
