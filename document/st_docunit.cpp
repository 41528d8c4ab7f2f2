// The file unit on read: the census of the definitions' length units, the
// choice of one file unit, and the scale that maps the file's lengths into
// the host's unit.
//
// Directions: Zr_Unit a.mapTo(b) is a / b, the number of b in one a, so
// Zr_Unit::meter.mapTo(Zr_Unit::mm) is 1000. The unit data's export scale
// holds host units per metre, its length factor metres per file unit; their
// product (St_UnitData::getLengthScale) turns a file length into host units.
// Both are set from the unit chosen now and never from what an earlier load
// left, so reading a file twice gives the same numbers; the engine's
// ExportScale option is only read.
#include "st_document.h"

#include "TARVConverter.h"
#include "TARVDocumentUtils.h"
#include "TARVOptions.h"
#include "Zr_Def.h"
#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_assemblytags.h"
#include "st_contexts.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_system.h"

#include <algorithm>
#include <cmath>

namespace {

struct UnitCodeRow {
    double factor; // metres per unit
    TARVUnit code;
};

constexpr UnitCodeRow kUnitCodes[] = {
    {1e-9, TARVUnitNanometer},     {1e-6, TARVUnitMicrometer},   {0.001, TARVUnitMillimeter},
    {0.01, TARVUnitCentimeter},    {0.1, TARVUnitDecimeter},     {1.0, TARVUnitMeter},
    {0.0254, TARVUnitInch},        {12 * 0.0254, TARVUnitFoot},  {5280 * 12 * 0.0254, TARVUnitMile},
    {1000.0, TARVUnitKilometer},   {2.54e-5, TARVUnitMil},       {2.54e-8, TARVUnitMicroinch},
};

// The document whose half of the unit state the process-wide places hold;
// null when none does (they hold the defaults or what the host set).
const St_DocumentTag* g_readUnitsOf = nullptr;
const St_DocumentTag* g_writeUnitsOf = nullptr;

void setOption(TARVOption* option, double value) {
    if (option) option->SetValue(value);
}

double optionValue(const TARVOption* option, double fallback) {
    return option ? TARVOptionUtils::GetDoubleValue(option, fallback) : fallback;
}

void putUnits(const St_DocUnits& u, bool read) {
    if (read) {
        St_System::unitData = u.data;
        return;
    }
    setOption(St_OptionDoc::WriteFactor, u.writeFactor);
    setOption(St_OptionDoc::MultFactor, u.multFactor);
}

void takeUnits(St_DocUnits& u, bool read) {
    if (read) {
        u.data = St_System::unitData;
        return;
    }
    u.writeFactor = optionValue(St_OptionDoc::WriteFactor, u.writeFactor);
    u.multFactor = optionValue(St_OptionDoc::MultFactor, u.multFactor);
}

} // namespace

void St_DocumentTag::placeUnits(UnitHalf half) {
    const bool read = half == UnitHalf::Read;
    const St_DocumentTag*& shown = read ? g_readUnitsOf : g_writeUnitsOf;
    if (shown == this) return;
    bool& placed = read ? units_.readPlaced : units_.writePlaced;
    // The first time, with no document's state there, what is there (the
    // defaults, or what the host set) is the document's.
    if (placed || shown) putUnits(units_, read);
    else takeUnits(units_, read);
    placed = true;
    shown = this;
}

void St_DocumentTag::placeReadUnits() { placeUnits(UnitHalf::Read); }

void St_DocumentTag::unitsHandedOver(double metresPerUnit) {
    if (St_FuncCallBacks::unitCallBack) St_FuncCallBacks::unitCallBack(metresPerUnit);
}

St_DocumentTag::UnitScope::UnitScope(St_DocumentTag& doc, UnitHalf half) : doc_(doc), half_(half), atWork_(doc) {
    doc.placeUnits(half);
}

St_DocumentTag::UnitScope::~UnitScope() {
    const bool read = half_ == UnitHalf::Read;
    if ((read ? g_readUnitsOf : g_writeUnitsOf) == &doc_) takeUnits(doc_.units_, read);
}

void St_DocumentTag::releaseUnits() {
    const St_DocUnits defaults;
    for (const St_DocumentTag** shown : {&g_readUnitsOf, &g_writeUnitsOf}) {
        if (*shown != this) continue;
        putUnits(defaults, shown == &g_readUnitsOf);
        *shown = nullptr;
    }
}

void St_DocumentTag::addUnitRecord(const St_DataElement* context, std::vector<St_UnitRecord>& census) {
    if (!context) return;
    const double factor = getContextLengthFactorOrUnknown(context);
    for (St_UnitRecord& r : census) {
        // Relative: a picometre and a femtometre are two units.
        if (std::fabs(r.factor - factor) <= Zr_Def::FuzzReal * std::max(std::fabs(r.factor), std::fabs(factor))) {
            ++r.count;
            return;
        }
    }
    St_UnitRecord r;
    r.factor = factor;
    r.name = factor == St_kUnknownLengthFactor ? Zr_String("UNKNOWN") : getContextLengthUnitName(context);
    r.count = 1;
    census.push_back(r);
}

void St_DocumentTag::unitCodeFromFactor(double factor, TARVUnit& sending, TARVUnit& document) {
    for (const UnitCodeRow& row : kUnitCodes) {
        if (std::fabs(row.factor - factor) < 1e-10) {
            sending = row.code;
            document = row.code;
            return;
        }
    }
    sending = TARVUnitUnknown;
    document = TARVUnitMeter;
}

double St_DocumentTag::orderCensusByUse(std::vector<St_UnitRecord>& census) {
    std::stable_sort(census.begin(), census.end(),
                     [](const St_UnitRecord& a, const St_UnitRecord& b) { return a.count > b.count; });
    return census.empty() ? 1.0 : census.front().factor;
}

const St_DataElement* St_DocumentTag::definitionContext(const St_AssemDefTag* definition) {
    const auto* rep = dynamic_cast<const St_BaseShapeRepresentation*>(definition);
    return rep ? rep->getRepContext() : nullptr;
}

std::vector<St_UnitRecord> St_DocumentTag::takeUnitCensus() const {
    std::vector<St_UnitRecord> census;
    for (const St_AssemDefTag* d : definitions_)
        if (d)
            if (const St_DataElement* context = definitionContext(d)) addUnitRecord(context, census);
    return census;
}

void St_DocumentTag::chooseFileUnit(std::vector<St_UnitRecord>& census, int freeCount,
                                    const TARVDynamicArray<St_AssemDefTag*>& topLevelReps) {
    const UnitScope units(*this, UnitHalf::Read);
    unit_ = TARVUnitMeter;
    sendingUnit_ = TARVUnitUnknown;
    double factor = census.size() == 1 ? census.front().factor : 1.0;
    const bool several = census.size() >= 2;
    if (several) {
        // The root's own unit when the file has one root, else the unit of
        // its only free definition, else the unit most definitions use.
        const St_DataElement* context = nullptr;
        if (topLevelReps.size() == 1) {
            context = definitionContext(topLevelReps[0]);
        } else if (freeCount == 1) {
            for (const St_AssemDefTag* d : definitions_) {
                if (d && d->isFree()) {
                    context = definitionContext(d);
                    break;
                }
            }
        }
        const double mostUsed = orderCensusByUse(census);
        factor = context ? getContextLengthFactorOrUnknown(context) : mostUsed;
    }
    TARVUnit sending = TARVUnitUnknown, document = TARVUnitMeter;
    unitCodeFromFactor(factor, sending, document);
    sendingUnit_ = sending;
    unit_ = document;
    Zr_Unit working = Zr_Unit::meter;
    GetZrUnitFromTARVUnit(document, working);
    if (several) {
        TARVWarningEvent::Fire("The step file has multiple units. \nThey are:\n");
        for (size_t i = 0; i < census.size(); ++i)
            TARVWarningEvent::Fire("%d: %s\n", static_cast<int>(i + 1), census[i].name.c_str());
        TARVWarningEvent::Fire("We are using \"%s\" as STEP file unit\n", working.getName());
    }
    set_sending_system_unit(sending);

    // With an explicit read scale, a translation hands the lengths over in
    // the unit of the output document.
    const double readScale = St_OptionDoc::ReadScaleFactor ? TARVOptionUtils::GetDoubleValue(St_OptionDoc::ReadScaleFactor, -1.0) : -1.0;
    if (!Zr_Func::equal(readScale, -1.0, Zr_Def::FuzzReal)) {
        if (TARVConverter* translation = GetTranslationContext()) {
            if (TARVDocument* output = translation->GetOutputDocument()) {
                TARVDocumentUtils::SetTargetDocumentUnit(this, output);
                TARVUnit code = TARVUnitUnknown;
                Zr_Unit target;
                if (output->GetUnit(code).IsSuccess() && GetZrUnitFromTARVUnit(code, target).IsSuccess()) working = target;
            }
        }
    }
    // A factor outside the code table is still the file's own: lengths keep
    // their size although the document unit says metre. An unknown unit
    // (St_kUnknownLengthFactor) has code 0 as well; its lengths are read as
    // every context that gives no usable length unit is.
    applyUnit(working, factor > 0.0 && std::isfinite(factor) ? factor : St_kDefaultLengthFactor);
}

void St_DocumentTag::applyUnit(const Zr_Unit& unit) { applyUnit(unit, unit.mapTo(Zr_Unit::meter)); }

void St_DocumentTag::applyUnit(const Zr_Unit& unit, double metresPerFileUnit) {
    const UnitScope units(*this, UnitHalf::Read);
    St_System::unitData.applyTargetUnit(unit);
    St_System::unitData.lengthFactor = metresPerFileUnit;
    TARVUnit code = TARVUnitUnknown;
    if (GetTARVUnitFromZrUnit(unit, code).IsSuccess()) unit_ = code;
}

Zr_Unit St_DocumentTag::getDefaultUnit() const {
    const double v = St_OptionDoc::DefaultUnitFactor ? TARVOptionUtils::GetDoubleValue(St_OptionDoc::DefaultUnitFactor, 1.0) : 1.0;
    if (std::fabs(v - 1.0) < 1e-6) return Zr_Unit::mm;
    if (std::fabs(v - 1000.0) < 1e-6) return Zr_Unit::meter;
    if (std::fabs(v - 10.0) < 1e-6) return Zr_Unit::cm;
    if (std::fabs(v - 25.4) < 1e-6) return Zr_Unit::inch;
    return Zr_Unit::mm;
}

QELMResult St_DocumentTag::GetDefaultUnit(TARVUnit& unit) {
    TARVUnit code = TARVUnitUnknown;
    const QELMResult r = GetTARVUnitFromZrUnit(getDefaultUnit(), code);
    if (r.IsSuccess()) unit = code;
    return r;
}
