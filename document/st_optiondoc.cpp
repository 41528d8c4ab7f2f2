#include "st_optiondoc.h"

#include "st_bspline.h"
#include "st_fileoutput.h"
#include "st_fileprop.h"
#include "st_progress.h"
#include "st_unitdata.h"
#include "st_writeoptions.h"

using N = TARVOptionName;

TARVOption* St_OptionDoc::WriteFactor = nullptr;
TARVOption* St_OptionDoc::MultFactor = nullptr;
TARVOption* St_OptionDoc::ExportScale = nullptr;
TARVOption* St_OptionDoc::DoSubset = nullptr;
TARVOption* St_OptionDoc::WriteTolerance = nullptr;
TARVOption* St_OptionDoc::WriteMultiLumpPart = nullptr;
TARVOption* St_OptionDoc::WriteLineIncrement = nullptr;
TARVOption* St_OptionDoc::WriteLineLength = nullptr;
TARVOption* St_OptionDoc::WriteStartLineNo = nullptr;
TARVOption* St_OptionDoc::WriteShortName = nullptr;
TARVOption* St_OptionDoc::ReadScaleFactor = nullptr;
TARVOption* St_OptionDoc::MergeWireDuplVertices = nullptr;
TARVOption* St_OptionDoc::MergeFaceLoops = nullptr;
TARVOption* St_OptionDoc::WriteAP214 = nullptr;
TARVOption* St_OptionDoc::WriteColor = nullptr;
TARVOption* St_OptionDoc::OverrideFaceColorWithBodyColor = nullptr;
TARVOption* St_OptionDoc::PropagateColDownwards = nullptr;
TARVOption* St_OptionDoc::ReadFreePoints = nullptr;
TARVOption* St_OptionDoc::DefaultUnitFactor = nullptr;
TARVOption* St_OptionDoc::WriteAssemAsCtxtDepShapeRep = nullptr;
TARVOption* St_OptionDoc::CreateMultiLumpBody = nullptr;
TARVOption* St_OptionDoc::TranslateAttributes = nullptr;
TARVOption* St_OptionDoc::TranslateProductIdAttributes = nullptr;
TARVOption* St_OptionDoc::TransferLayerAttribs = nullptr;
TARVOption* St_OptionDoc::TransferSelectionSet = nullptr;
TARVOption* St_OptionDoc::OptionProductID = nullptr;
TARVOption* St_OptionDoc::AddTopNodeForFreeParts = nullptr;

Zr_ObsWraper St_OptionDoc::ReadPhase;
Zr_ObsWraper St_OptionDoc::WritePhase;
Zr_ObsWraper St_OptionDoc::ImportPhase;
Zr_ObsWraper St_OptionDoc::ImportSurfacePhase;
Zr_ObsWraper St_OptionDoc::ImportCurvePhase;
Zr_ObsWraper St_OptionDoc::ImportVertexPhase;
Zr_ObsWraper St_OptionDoc::Messanger;

namespace {

TARVOption* addBool(const char* key, bool v) { return TARVInternalOptionManager::AddOption(TARVString(key), v); }
TARVOption* addInt(const char* key, int v) { return TARVInternalOptionManager::AddOption(TARVString(key), v); }
TARVOption* addDouble(const char* key, double v) { return TARVInternalOptionManager::AddOption(TARVString(key), v); }

void addObservables() {
    St_OptionDoc::ReadPhase = Zr_ObservableDoc::addObservable(TARVString(N::Zunto_ReadPhase), Zr_Observer::Progress);
    St_OptionDoc::WritePhase = Zr_ObservableDoc::addObservable(TARVString(N::Zunto_WritePhase), Zr_Observer::Progress);
    St_OptionDoc::ImportPhase = Zr_ObservableDoc::addObservable(TARVString(N::Zunto_Import), Zr_Observer::Progress);
    St_OptionDoc::ImportSurfacePhase =
        Zr_ObservableDoc::addObservable(TARVString(N::Zunto_Import_Surface), Zr_Observer::Progress);
    St_OptionDoc::ImportCurvePhase =
        Zr_ObservableDoc::addObservable(TARVString(N::Zunto_Import_Curve), Zr_Observer::Progress);
    St_OptionDoc::ImportVertexPhase =
        Zr_ObservableDoc::addObservable(TARVString(N::Zunto_Import_Vertex), Zr_Observer::Progress);
    St_OptionDoc::Messanger = Zr_ObservableDoc::addObservable(TARVString(N::Zunto_Messanger), Zr_Observer::Message);
}

void addOptions() {
    using D = St_OptionDoc;
    // In registration order; the number is the order.
    addBool(N::Zunto_Import_Mode_Free, true);                                   // 1
    addBool(N::Zunto_Import_Mode_Solid_Tplgy, true);                            // 2
    addBool(N::Zunto_Import_Mode_Solid_Tplgy_false_Trim, false);                // 3
    addBool(N::Zunto_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, false);    // 4
    addBool(N::Zunto_Import_Mode_Solid_Tplgy_false_Wire, false);                // 5
    addBool(N::Zunto_Import_Mode_Solid_Trim, true);                             // 6
    addBool(N::Zunto_Import_Mode_Solid_Trim_true_Stitch, false);                // 7
    addBool(N::Zunto_Import_Mode_Solid_Wire, true);                             // 8
    addBool(N::Zunto_Import_Mode_Assem, true);                                  // 9
    addBool(N::Zunto_Import_Mode_Assem_true_Free, false);                       // 10
    addBool(N::Zunto_Import_Mode_Assem_true_Flatten, false);                    // 11
    addBool(N::Zunto_Import_Preprocess_Split_XGeneric, true);                   // 12
    addBool(N::Zunto_Import_Preprocess_Split_XUlvo, true);                      // 13
    addBool(N::Zunto_Import_ColorTransfer, false);                              // 14
    D::WriteAP214 = addBool(N::Zunto_Export_FileProperties_StepAP214, false);   // 15
    D::WriteColor = addBool(N::Zunto_Write_ColorTransfer, false);               // 16
    addBool(N::Zunto_Read_Class6Solid, true);                                   // 17
    addBool(N::Zunto_Read_Class5FacetedSolid, true);                            // 18
    addBool(N::Zunto_Read_Class4Faces, true);                                   // 19
    addBool(N::Zunto_Read_Class3Wires, true);                                   // 20
    addBool(N::Zunto_Read_Class2Wires, true);                                   // 21
    addBool(N::Zunto_Read_Class2Faces, true);                                   // 22
    addBool(N::Zunto_Read_Class1, true);                                        // 23
    addBool(N::Zunto_Import_Explode_Class2Wires, true);                         // 24
    addBool(N::Zunto_Import_Explode_Class3Wires, true);                         // 25
    addBool(N::Zunto_Import_Class4Faces_AsTrim, true);                          // 26
    addBool(N::Zunto_Write_Solid_Class3, false);                                // 27
    addBool(N::Zunto_Write_Solid_Class2Trim, false);                            // 28
    addBool(N::Zunto_Write_Trim_Class3, false);                                 // 29
    addBool(N::Zunto_Write_Trim_Class2Trim, false);                             // 30
    addBool(N::Zunto_Write_Wire_Class2, true);                                  // 31
    addBool(N::Zunto_Write_Wire_Class3, false);                                 // 32
    addInt(N::Zunto_Write_AngleInDegrees, 0);                                   // 33
    addBool(N::Zunto_Write_WriteClass4AsFaceBasedSrfModel, false);              // 34
    addBool(N::Zunto_Read_Class2SurfsInSingleMultiLumpedBody, false);           // 35
    D::WriteStartLineNo = addInt(N::Zunto_Write_FileStartLineNo, 1);            // 36
    D::WriteLineIncrement = addInt(N::Zunto_Write_FileLineIncrement, 1);        // 37
    D::WriteLineLength = addInt(N::Zunto_Write_FileLineLength, -1);             // 38
    D::MergeWireDuplVertices = addBool(N::Zunto_Read_MergeWireDuplVertices, true);                   // 39
    D::MergeFaceLoops = addBool(N::Zunto_Read_MergeFaceLoops, true);                                 // 40
    D::OverrideFaceColorWithBodyColor = addBool(N::Zunto_Read_OverrideFaceColorWithBodyColor, false); // 41
    D::PropagateColDownwards = addBool(N::Zunto_Read_PropagateColDownwards, false);                  // 42
    D::ReadFreePoints = addBool(N::Zunto_Read_ReadFreePoints, true);                                 // 43
    D::WriteAssemAsCtxtDepShapeRep = addBool(N::Zunto_Write_WriteAssemAsCtxtDepShapeRep, true);      // 44
    D::CreateMultiLumpBody = addBool(N::Zunto_Read_CreateMultiLumpBody, false);                      // 45
    D::TransferLayerAttribs = addBool(N::Zunto_Read_TransferLayerAttribs, false);                    // 46
    D::TransferSelectionSet = addBool(N::Zunto_Read_TransferSelectionSet, false);                    // 47
    addBool(N::Zunto_Read_ProductDefintionBased, true);                                              // 48
    addBool(N::Zunto_Read_Product1stField, true);                                                    // 49
    addBool(N::Zunto_Read_InterpretAngleAsDegreeIfReqd, false);                                      // 50
    D::WriteFactor = addDouble(N::Zunto_Write_UnitFactor, 1.0);                                      // 51
    D::MultFactor = addDouble(N::Zunto_Write_MultFactor, 1.0);                                       // 52
    D::ExportScale = addDouble(N::Zunto_Write_ExportScale, 1.0);                                     // 53
    D::DoSubset = addBool(N::Zunto_Read_DoSubset, true);                                             // 54
    D::WriteTolerance = addDouble(N::Zunto_Write_Tolerance, 1e-6);                                   // 55
    D::WriteMultiLumpPart = addBool(N::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart, false);     // 56
    D::DefaultUnitFactor = addDouble(N::Zunto_DefaultUnitFactor, 1.0);                               // 57
    D::WriteShortName = addBool(N::Zunto_WriteShortName, false);                                     // 58
    D::ReadScaleFactor = addDouble(N::Zunto_ReadScaleFactor, -1.0);                                  // 59
    D::TranslateAttributes = addBool(N::Zunto_TranslateAttributes, false);                           // 60
    D::TranslateProductIdAttributes = addBool(N::Zunto_TranslateProductIdAttributes, false);         // 61
    D::OptionProductID = addBool("/Zunto/OptionProductID", false);                                   // 62
    D::AddTopNodeForFreeParts = addBool("/Zunto/AddTopNodeForFreeParts", false);                     // 63
}

void addFileProperties() {
    St_FilePropDoc::addProperty("/Zunto/Export/FileName", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/PreProcessorVersion", "Korvane Brimvex 3D");
    St_FilePropDoc::addProperty("/Zunto/Export/ProgramName", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/AuthorName", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/OrganizationName", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/Authorization", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/DateTimeStamp", " ");
    St_FilePropDoc::addProperty("/Zunto/Export/FileDescription", "STEP AP203");
    St_FilePropDoc::addProperty("/Zunto/Export/ImplementationLevel", "1");
    St_FilePropDoc::addProperty("/Zunto/Export/SchemaName", "CONFIG_CONTROL_DESIGN");
    St_FilePropDoc::addProperty("/Zunto/Export/FileProperties/Unit", "MILLIMETRE");
    St_FilePropDoc::addProperty("/Zunto/Export/ObjectId", " ");
}

// The options the lower layers read, through views of their own.
void installOptionViews() {
    using D = St_OptionDoc;
    St_LineLayoutOptions::lineLength = D::WriteLineLength;
    St_LineLayoutOptions::lineIncrement = D::WriteLineIncrement;
    St_LineLayoutOptions::startLineNo = D::WriteStartLineNo;
    St_WriteOptions::shortName = D::WriteShortName;
    St_UnitData::readScaleFactor = D::ReadScaleFactor;
    St_UnitData::exportScaleOption = D::ExportScale;
    St_BSplineOptions::raiseEnds = D::DoSubset;
}

} // namespace

void St_OptionDoc::initialize() {
    addObservables();
    addOptions();
    installOptionViews();
    addFileProperties();
}
