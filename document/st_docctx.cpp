// The default representation context of a written file and the written
// length unit.
#include "st_document.h"

#include "TARVOptions.h"
#include "Zr_Def.h"
#include "Zr_Func.h"
#include "st_contexts.h"
#include "st_enum.h"
#include "st_fileprop.h"
#include "st_measures.h"
#include "st_optiondoc.h"
#include "st_system.h"
#include "st_units.h"

#include <cmath>
#include <cstring>

namespace {

const char* const kUnitProperty = "/Zunto/Export/FileProperties/Unit";

double optionDouble(const TARVOption* option, double fallback) {
    return TARVOptionUtils::GetDoubleValue(option, fallback);
}

void setOption(TARVOption* option, double value) {
    // An option that is not there is passed over; later reads then use the caller's fallback.
    if (option) option->SetValue(value);
}

// The text of the document's Unit property, empty when there is none.
Zr_String unitText(const St_FilePropMgr& properties) {
    const St_FileProperty* property = properties.find(kUnitProperty);
    return property ? Zr_String(property->getProp().c_str()) : Zr_String();
}

// The document's own Unit property takes the name, when one is in force.
void setUnitText(St_FilePropMgr& properties, const char* name) {
    if (properties.find(kUnitProperty)) properties.fetch(kUnitProperty, true)->setProp(name);
}

} // namespace

// Builds the context from the innermost unit outwards, using incomingUnit_, the Unit property and
// the factors that manageUnit() leaves behind. Call it after the unit is settled and within a unit
// scope.
St_UniversalRepContext* St_DocumentTag::createDummyCtxt() {
    const Zr_String incoming(incomingUnit_.getName());

    double tolerance = optionDouble(St_OptionDoc::WriteTolerance, 1e-6);
    if (St_FuncCallBacks::tolCallBack) {
        const double t = St_FuncCallBacks::tolCallBack(tolerance);
        // The callback may replace the tolerance, but a result that is zero, negative or not a
        // number is ignored.
        if (t > 0.0) tolerance = t;
    }
    const double writeFactor = optionDouble(St_OptionDoc::WriteFactor, 1.0);
    const double multFactor = optionDouble(St_OptionDoc::MultFactor, 1.0);

    int32_t prefix = St_Enum::E_OMITTED;
    // For metres the prefix stays omitted, and the factor decides the name: 1 metre is METRE,
    // 0.001 metre is MILLIMETRE. For mm and cm the prefix carries the size instead.
    if (incoming == "meter") {
        if (Zr_Func::equal(multFactor, 1.0, Zr_Def::FuzzReal))
            setUnitText(fileProps_, "METRE");
        else if (Zr_Func::equal(multFactor, 0.001, Zr_Def::FuzzReal))
            setUnitText(fileProps_, "MILLIMETRE");
    } else if (incoming == "mm") {
        prefix = St_Enum::E_MILLI;
    } else if (incoming == "cm") {
        prefix = St_Enum::E_CENTI;
    }
    // Read only now, since the metre case above may just have changed the property.
    const Zr_String unitName = unitText(fileProps_);

    const TARVOption* degreesOption = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Write_AngleInDegrees);
    const bool degrees = degreesOption && TARVOptionUtils::GetIntValue(degreesOption, 0) == 1;

    // Each complex unit has parts of its own, so that each owns what it
    // holds. The parts stand in the order the exchange structure asks for
    // (alphabetical); a NAMED_UNIT beside an SI_UNIT derives its dimensions
    // and is written NAMED_UNIT(*), the others name their exponents.
    auto* siLength = new St_UniversalUnit(new St_LengthUnit(), new St_NamedUnit(),
                                          new St_SIUnit(prefix, St_Enum::E_METRE));
    // The written unit is a multiple of the SI unit. For inches, manageUnit() leaves a factor of
    // 25.4 and mm, so INCH is defined as 25.4 millimetres.
    auto* lengthFactor = new St_LenMeasureWUnit(multFactor, siLength);
    auto* lengthDims = new St_DimensionalExp(1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    auto* lengthUnit = new St_UniversalUnit(new St_ConvUnit(unitName, lengthFactor), new St_LengthUnit(),
                                            new St_NamedUnit(lengthDims));

    auto* radian = new St_UniversalUnit(new St_NamedUnit(), new St_PlaneAngleUnit(),
                                        new St_SIUnit(St_Enum::E_OMITTED, St_Enum::E_RADIAN));
    St_DataElement* angleUnit = radian;
    if (degrees) {
        // One degree is pi / 180, about 0.0174533 radian. The exponents below are all zero because
        // an angle has no dimension.
        auto* angleFactor = new St_PlnAngMeasureWUnit(Zr_Def::TARVPI / 180.0, radian);
        auto* angleDims = new St_DimensionalExp(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        madeHere({angleFactor, angleDims});
        angleUnit = new St_UniversalUnit(new St_ConvUnit(Zr_String("DEGREE"), angleFactor), new St_NamedUnit(angleDims),
                                         new St_PlaneAngleUnit());
    }
    auto* solidAngle = new St_UniversalUnit(new St_NamedUnit(), new St_SIUnit(St_Enum::E_OMITTED, St_Enum::E_STERADIAN),
                                            new St_SolidAngleUnit());

    // The tolerance is stated in the written length unit, so it takes the write factor: 0.001 with
    // a factor of 0.001 becomes 1e-6.
    auto* uncertainty = new St_UncertaintyMeasrWUnit(lengthUnit, writeFactor * tolerance);
    madeHere({siLength, lengthFactor, lengthDims, lengthUnit, radian, solidAngle, uncertainty});
    // Without degrees the angle unit is the radian already listed above; recording it here as well
    // would enter it twice.
    if (degrees) madeHere({angleUnit});
    auto* context = new St_UniversalRepContext(new St_GeomRepresentContext(3), new St_GlobalUncertaintyAssContext(uncertainty),
                                      new St_GlobalUnitAssContext(lengthUnit, angleUnit, solidAngle),
                                      new St_RepresentationContext(Zr_String("NONE"), Zr_String("WORKSPACE")));
    madeHere({context});
    return context;
}

// The two entries differ only in whether the document takes over the incoming unit as its own; the
// factors are worked out alike.
void St_DocumentTag::ManageImportUnit(const Zr_Unit& incoming) { manageUnit(incoming, true); }
void St_DocumentTag::ManageAssemblyImportUnit(const Zr_Unit& incoming) { manageUnit(incoming, false); }

void St_DocumentTag::manageUnit(const Zr_Unit& incoming, bool setDocumentUnit) {
    const UnitScope units(*this, UnitHalf::Write);
    // An unset unit leaves options, property and document unit as they were.
    if (!incoming.IsSet()) return;

    // A document without a unit of its own is in the host's default unit.
    Zr_Unit documentUnit;
    if (!GetZrUnitFromTARVUnit(unit_, documentUnit).IsSuccess() || !documentUnit.IsSet())
        documentUnit = Zr_Unit::getDefault();
    // The unit's value is its length in millimetres, so this is its length in metres: 25.4 for an
    // inch gives 0.0254.
    const double f = documentUnit.getValue() / 1000.0;

    struct Row {
        double metres;
        double writeFactor;
        const char* name;
    };
    static const Row kRows[] = {
        {0.001, 1.0, "MILLIMETRE"},
        {0.01, 0.1, "CENTIMETRE"},
        {0.0254, 0.03937007874015748, "INCH"},
        {1.0, 0.001, "METRE"},
    };
    // Host lengths are in millimetres. A unit outside the table, say one of 304.8 mm, gets 1 /
    // 304.8, about 0.00328, and keeps its own name; those in the table take the listed factor and
    // name.
    double writeFactor = 1.0 / (f * 1000.0);
    const char* name = documentUnit.getName();
    for (const Row& r : kRows) {
        if (std::fabs(r.metres - f) < 1e-6) {
            writeFactor = r.writeFactor;
            name = r.name;
            break;
        }
    }

    setOption(St_OptionDoc::WriteFactor, writeFactor);
    setUnitText(fileProps_, name);

    const double v = incoming.getValue();
    const Zr_String current = unitText(fileProps_);
    const double wf = optionDouble(St_OptionDoc::WriteFactor, writeFactor);
    // Taken from the factor before the incoming unit is multiplied in below; the order matters, as
    // this must describe the document's unit alone.
    setOption(St_OptionDoc::MultFactor, 1.0 / wf);
    // For a scale owner the factor leads from the incoming unit to the document's: inches into
    // metres give 0.001 * 25.4 = 0.0254. A zero value leaves the factor alone.
    if (scaleOwner_ && !Zr_Func::equal(v, 0.0, Zr_Def::FuzzReal)) setOption(St_OptionDoc::WriteFactor, wf * v);

    TARVUnit code = TARVUnitUnknown;
    // Changed after the factors are computed, so this call still works with the former document
    // unit.
    if (setDocumentUnit && GetTARVUnitFromZrUnit(incoming, code).IsSuccess()) unit_ = code;

    // Despite its name, incomingUnit_ receives the SI unit the written length unit is based on.
    // The three metric names are that unit itself, hence a factor of 1. Any other name, or no Unit
    // property, counts in millimetres with the factor set above, such as 25.4 for INCH.
    if (current == "METRE") {
        incomingUnit_ = Zr_Unit::meter;
        setOption(St_OptionDoc::MultFactor, 1.0);
    } else if (current == "CENTIMETRE") {
        incomingUnit_ = Zr_Unit::cm;
        setOption(St_OptionDoc::MultFactor, 1.0);
    } else if (current == "MILLIMETRE") {
        incomingUnit_ = Zr_Unit::mm;
        setOption(St_OptionDoc::MultFactor, 1.0);
    } else {
        incomingUnit_ = Zr_Unit::mm;
    }
}
