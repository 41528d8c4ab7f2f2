// The internal options an engine start registers, in registration order, with
// their types and defaults (bool as 0 or 1).
#pragma once

#include "TARVOptions.h"

struct ExpectedOption {
    int no;
    const char* key;
    TARVValue::Type type;
    double value;
    const char* holder; // St_OptionDoc holder, or null
};

inline const ExpectedOption kExpectedOptions[] = {
    {1, TARVOptionName::Zunto_Import_Mode_Free, TARVValue::Bool, 1, nullptr},
    {2, "/Zunto/Import/Mode/Solid/Tplgy", TARVValue::Bool, 1, nullptr},
    {3, TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_false_Trim, TARVValue::Bool, 0, nullptr},
    {4, TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, TARVValue::Bool, 0, nullptr},
    {5, TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_false_Wire, TARVValue::Bool, 0, nullptr},
    {6, TARVOptionName::Zunto_Import_Mode_Solid_Trim, TARVValue::Bool, 1, nullptr},
    {7, TARVOptionName::Zunto_Import_Mode_Solid_Trim_true_Stitch, TARVValue::Bool, 0, nullptr},
    {8, TARVOptionName::Zunto_Import_Mode_Solid_Wire, TARVValue::Bool, 1, nullptr},
    {9, TARVOptionName::Zunto_Import_Mode_Assem, TARVValue::Bool, 1, nullptr},
    {10, TARVOptionName::Zunto_Import_Mode_Assem_true_Free, TARVValue::Bool, 0, nullptr},
    {11, TARVOptionName::Zunto_Import_Mode_Assem_true_Flatten, TARVValue::Bool, 0, nullptr},
    {12, TARVOptionName::Zunto_Import_Preprocess_Split_XGeneric, TARVValue::Bool, 1, nullptr},
    {13, TARVOptionName::Zunto_Import_Preprocess_Split_XUlvo, TARVValue::Bool, 1, nullptr},
    {14, TARVOptionName::Zunto_Import_ColorTransfer, TARVValue::Bool, 0, nullptr},
    {15, TARVOptionName::Zunto_Export_FileProperties_StepAP214, TARVValue::Bool, 0, "WriteAP214"},
    {16, TARVOptionName::Zunto_Write_ColorTransfer, TARVValue::Bool, 0, "WriteColor"},
    {17, TARVOptionName::Zunto_Read_Class6Solid, TARVValue::Bool, 1, nullptr},
    {18, TARVOptionName::Zunto_Read_Class5FacetedSolid, TARVValue::Bool, 1, nullptr},
    {19, TARVOptionName::Zunto_Read_Class4Faces, TARVValue::Bool, 1, nullptr},
    {20, TARVOptionName::Zunto_Read_Class3Wires, TARVValue::Bool, 1, nullptr},
    {21, TARVOptionName::Zunto_Read_Class2Wires, TARVValue::Bool, 1, nullptr},
    {22, TARVOptionName::Zunto_Read_Class2Faces, TARVValue::Bool, 1, nullptr},
    {23, TARVOptionName::Zunto_Read_Class1, TARVValue::Bool, 1, nullptr},
    {24, TARVOptionName::Zunto_Import_Explode_Class2Wires, TARVValue::Bool, 1, nullptr},
    {25, TARVOptionName::Zunto_Import_Explode_Class3Wires, TARVValue::Bool, 1, nullptr},
    {26, TARVOptionName::Zunto_Import_Class4Faces_AsTrim, TARVValue::Bool, 1, nullptr},
    {27, TARVOptionName::Zunto_Write_Solid_Class3, TARVValue::Bool, 0, nullptr},
    {28, TARVOptionName::Zunto_Write_Solid_Class2Trim, TARVValue::Bool, 0, nullptr},
    {29, TARVOptionName::Zunto_Write_Trim_Class3, TARVValue::Bool, 0, nullptr},
    {30, TARVOptionName::Zunto_Write_Trim_Class2Trim, TARVValue::Bool, 0, nullptr},
    {31, TARVOptionName::Zunto_Write_Wire_Class2, TARVValue::Bool, 1, nullptr},
    {32, TARVOptionName::Zunto_Write_Wire_Class3, TARVValue::Bool, 0, nullptr},
    {33, TARVOptionName::Zunto_Write_AngleInDegrees, TARVValue::Int, 0, nullptr},
    {34, TARVOptionName::Zunto_Write_WriteClass4AsFaceBasedSrfModel, TARVValue::Bool, 0, nullptr},
    {35, TARVOptionName::Zunto_Read_Class2SurfsInSingleMultiLumpedBody, TARVValue::Bool, 0, nullptr},
    {36, TARVOptionName::Zunto_Write_FileStartLineNo, TARVValue::Int, 1, "WriteStartLineNo"},
    {37, TARVOptionName::Zunto_Write_FileLineIncrement, TARVValue::Int, 1, "WriteLineIncrement"},
    {38, TARVOptionName::Zunto_Write_FileLineLength, TARVValue::Int, -1, "WriteLineLength"},
    {39, TARVOptionName::Zunto_Read_MergeWireDuplVertices, TARVValue::Bool, 1, "MergeWireDuplVertices"},
    {40, TARVOptionName::Zunto_Read_MergeFaceLoops, TARVValue::Bool, 1, "MergeFaceLoops"},
    {41, TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor, TARVValue::Bool, 0, "OverrideFaceColorWithBodyColor"},
    {42, TARVOptionName::Zunto_Read_PropagateColDownwards, TARVValue::Bool, 0, "PropagateColDownwards"},
    {43, TARVOptionName::Zunto_Read_ReadFreePoints, TARVValue::Bool, 1, "ReadFreePoints"},
    {44, TARVOptionName::Zunto_Write_WriteAssemAsCtxtDepShapeRep, TARVValue::Bool, 1, "WriteAssemAsCtxtDepShapeRep"},
    {45, TARVOptionName::Zunto_Read_CreateMultiLumpBody, TARVValue::Bool, 0, "CreateMultiLumpBody"},
    {46, TARVOptionName::Zunto_Read_TransferLayerAttribs, TARVValue::Bool, 0, "TransferLayerAttribs"},
    {47, TARVOptionName::Zunto_Read_TransferSelectionSet, TARVValue::Bool, 0, "TransferSelectionSet"},
    {48, TARVOptionName::Zunto_Read_ProductDefintionBased, TARVValue::Bool, 1, nullptr},
    {49, TARVOptionName::Zunto_Read_Product1stField, TARVValue::Bool, 1, nullptr},
    {50, TARVOptionName::Zunto_Read_InterpretAngleAsDegreeIfReqd, TARVValue::Bool, 0, nullptr},
    {51, TARVOptionName::Zunto_Write_UnitFactor, TARVValue::Double, 1.0, "WriteFactor"},
    {52, TARVOptionName::Zunto_Write_MultFactor, TARVValue::Double, 1.0, "MultFactor"},
    {53, TARVOptionName::Zunto_Write_ExportScale, TARVValue::Double, 1.0, "ExportScale"},
    {54, TARVOptionName::Zunto_Read_DoSubset, TARVValue::Bool, 1, "DoSubset"},
    {55, TARVOptionName::Zunto_Write_Tolerance, TARVValue::Double, 1e-6, "WriteTolerance"},
    {56, TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart, TARVValue::Bool, 0, "WriteMultiLumpPart"},
    {57, TARVOptionName::Zunto_DefaultUnitFactor, TARVValue::Double, 1.0, "DefaultUnitFactor"},
    {58, TARVOptionName::Zunto_WriteShortName, TARVValue::Bool, 0, "WriteShortName"},
    {59, TARVOptionName::Zunto_ReadScaleFactor, TARVValue::Double, -1.0, "ReadScaleFactor"},
    {60, TARVOptionName::Zunto_TranslateAttributes, TARVValue::Bool, 0, "TranslateAttributes"},
    {61, TARVOptionName::Zunto_TranslateProductIdAttributes, TARVValue::Bool, 0, "TranslateProductIdAttributes"},
    {62, "/Zunto/OptionProductID", TARVValue::Bool, 0, "OptionProductID"},
    {63, "/Zunto/AddTopNodeForFreeParts", TARVValue::Bool, 0, "AddTopNodeForFreeParts"},
};

inline constexpr size_t kExpectedOptionCount = sizeof kExpectedOptions / sizeof kExpectedOptions[0];
