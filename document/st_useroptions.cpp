#include "st_useroptions.h"

#include "st_optionmap.h"

#include "Zr_Unit.h"

#include <cmath>
#include <cstring>

using N = TARVOptionName;

namespace St_OptionRules {

const char* const T = N::Zunto_Import_Mode_Solid_Tplgy;
const char* const FT = N::Zunto_Import_Mode_Solid_Tplgy_false_Trim;
const char* const FW = N::Zunto_Import_Mode_Solid_Tplgy_false_Wire;
const char* const FB = N::Zunto_Write_WriteClass4AsFaceBasedSrfModel;
const char* const SC2 = N::Zunto_Write_Solid_Class2Trim;
const char* const SC3 = N::Zunto_Write_Solid_Class3;
const char* const S = N::Zunto_Import_Mode_Solid_Trim;
const char* const C2 = N::Zunto_Write_Trim_Class2Trim;
const char* const C3 = N::Zunto_Write_Trim_Class3;
const char* const SW = N::Zunto_Import_Mode_Solid_Wire;
const char* const W2 = N::Zunto_Write_Wire_Class2;
const char* const W3 = N::Zunto_Write_Wire_Class3;

bool flag(const char* key) {
    if (!key || !*key) return false;
    return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), false);
}

void setFlag(const char* key, bool v) {
    if (!key || !*key) return;
    if (TARVOption* o = TARVInternalOptionManager::GetOption(TARVString(key))) o->SetValue(v);
}

namespace {
bool solidShellState() { return !flag(T) && flag(FT) && !flag(FB); }
bool solidFaceBasedState() { return !flag(T) && flag(FT) && flag(FB); }
bool solidWireState() { return !flag(T) && !flag(FT) && flag(FW); }
bool sheetClass4State() { return !flag(C2) && flag(S) && !flag(C3); }
bool sheetClass2State() { return flag(C2) && flag(S) && !flag(C3); }
bool sheetClass3State() { return !flag(C2) && flag(S) && flag(C3); }
bool sheetFaceBasedState() { return flag(S) && flag(FB) && !flag(C2); }
} // namespace

void ruleA(bool v) {
    if (v == solidShellState()) return;
    if (!solidFaceBasedState()) {
        setFlag(T, !v);
        setFlag(FT, v);
    }
    if (v) setFlag(FB, false);
}

void ruleB(bool v) {
    if (v == solidWireState()) return;
    setFlag(T, !v);
    setFlag(FW, v);
    if (v) setFlag(FT, false);
}

void ruleC(bool v) {
    if (v == sheetClass4State()) return;
    if (v) {
        setFlag(C2, false);
        setFlag(C3, false);
    }
    setFlag(S, v);
}

void ruleD(bool v) {
    if (v == sheetClass2State()) return;
    if (v) {
        setFlag(S, true);
        setFlag(C3, false);
    }
    setFlag(C2, v);
}

void ruleE(bool v) {
    if (v == sheetClass3State()) return;
    if (v) {
        setFlag(C2, false);
        setFlag(S, true);
    }
    setFlag(C3, v);
}

void ruleF(bool v) {
    if (v) {
        setFlag(SW, true);
        setFlag(W3, false);
        return;
    }
    if (flag(W3) && flag(SW)) return;
    setFlag(W2, false);
}

void ruleG(bool v) {
    if (v == solidFaceBasedState()) return;
    if (v) ruleA(true);
    if (!sheetFaceBasedState()) setFlag(FB, v);
}

void ruleH(bool v) {
    if (v) {
        setFlag(S, true);
        setFlag(C2, false);
    }
    if (!solidFaceBasedState()) setFlag(FB, v);
}

} // namespace St_OptionRules

St_UserOptionSource::~St_UserOptionSource() = default;

namespace {

namespace R = St_OptionRules;

constexpr size_t kMaxTargets = 5;

struct Row;
// Applies a row to its value, already in the row's type.
using RuleFn = bool (*)(const Row&, const TARVValue&, std::string&);

struct Row {
    const char* name;
    TARVValue::Type type; // Empty: the value is not read
    const char* targets[kMaxTargets];
    const char* rule;
    RuleFn fn;
};

bool asFlag(const TARVValue& v) {
    bool b = false;
    v.GetValue(b);
    return b;
}

std::string quoted(const char* s) { return std::string("\"") + s + "\""; }

bool copy(const Row& row, const TARVValue& v, std::string& error) {
    for (const char* key : row.targets) {
        if (!key) break;
        TARVOption* o = TARVInternalOptionManager::GetOption(TARVString(key));
        if (!o->SetValue(v).IsSuccess()) {
            error = "internal option " + quoted(key) + " refuses the value";
            return false;
        }
    }
    return true;
}

bool copyTolerance(const Row& row, const TARVValue& v, std::string& error) {
    double d = 0.0;
    v.GetValue(d);
    if (!std::isfinite(d) || d <= 0.0) {
        error = "a tolerance must be a finite number above zero";
        return false;
    }
    return copy(row, v, error);
}

bool solidAsSolid(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    R::setFlag(R::T, b);
    if (b) R::setFlag(R::SC2, false);
    return true;
}

bool solidClass2(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    if (b) R::setFlag(R::T, true);
    R::setFlag(R::SC2, b);
    return true;
}

bool sheetClass2(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    if (b) R::setFlag(R::S, true);
    R::setFlag(R::C2, b);
    return true;
}

bool wireClass3(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    if (b) R::setFlag(R::SW, true);
    R::setFlag(R::W3, b);
    return true;
}

bool layers(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    R::setFlag(N::Zunto_Read_TransferLayerAttribs, b);
    if (b) R::setFlag(N::Zunto_Export_FileProperties_StepAP214, true);
    return true;
}

bool solidClass3(const Row&, const TARVValue& v, std::string&) {
    const bool b = asFlag(v);
    R::setFlag(R::SC3, b);
    R::ruleB(b);
    return true;
}

template <void (*Rule)(bool)>
bool group(const Row&, const TARVValue& v, std::string&) {
    Rule(asFlag(v));
    return true;
}

bool nothing(const Row&, const TARVValue&, std::string&) { return true; }

bool unitRule(const Row&, const TARVValue& v, std::string& error) {
    int u = 0;
    v.GetValue(u);
    static const TARVUnit codes[] = {TARVUnitMillimeter, TARVUnitCentimeter, TARVUnitMeter, TARVUnitInch};
    if (u >= 0 && u <= 3) {
        TARVUnitValue::SetWriteUnit(codes[u]);
        return true;
    }
    if (u == 4 || u == 5) return true;
    error = std::to_string(u) +
            " is not a length unit (0 millimetre, 1 centimetre, 2 metre, 3 inch; 4 or 5 keep the write unit)";
    return false;
}

constexpr TARVValue::Type B = TARVValue::Bool;
constexpr TARVValue::Type I = TARVValue::Int;
constexpr TARVValue::Type D = TARVValue::Double;

const Row kRows[St_UserOptions::kRowCount] = {
    {"PropagateColDownwards", B, {N::Zunto_Read_PropagateColDownwards}, "copy", copy},
    {"TranslateAttributes", B,
     {N::Zunto_TranslateAttributes, N::Zunto_Write_ColorTransfer, N::Zunto_Import_ColorTransfer}, "copy", copy},
    {"TranslateProductIdAttributes", B, {N::Zunto_TranslateProductIdAttributes}, "copy", copy},
    {"TranslateSheetBodies", B, {R::S}, "copy", copy},
    {"TranslateSolidAsSolid", B, {R::T, R::SC2}, "copy to the first; if true, the second := false", solidAsSolid},
    {N::TranslateSolidAsClassIV, B, {R::T, R::FT, R::FB}, "group rule A", group<R::ruleA>},
    {N::TranslateSolidAsClassIISurface, B, {R::T, R::SC2}, "if true, copy to the first; copy to the second",
     solidClass2},
    {N::TranslateSolidAsClassIIWires, B, {R::T, R::FW, R::FT}, "group rule B", group<R::ruleB>},
    {N::WriteSolidClass3, B, {R::SC3, R::T, R::FW, R::FT}, "copy to the first, then group rule B", solidClass3},
    {N::ConvTrimToClassIVFaces, B, {R::C2, R::C3, R::S}, "group rule C", group<R::ruleC>},
    {"ConvTrimToClassIIFaces", B, {R::S, R::C3, R::C2}, "group rule D", group<R::ruleD>},
    {N::ConvTrimToClassIIIWires, B, {R::C2, R::S, R::C3}, "group rule E", group<R::ruleE>},
    {"ConvTrimToClassIIWires", TARVValue::Empty, {}, "none (sets nothing)", nothing},
    {N::TranslateClassIIIWires, B, {N::Zunto_Read_Class3Wires}, "copy", copy},
    {N::TranslateClassIIWires, B, {N::Zunto_Read_Class2Wires}, "copy", copy},
    {N::TranslateAsAp214Format, B, {N::Zunto_Export_FileProperties_StepAP214}, "copy", copy},
    {N::WriteAssemAsCtxtDepShapeRep, B, {N::Zunto_Write_WriteAssemAsCtxtDepShapeRep}, "copy", copy},
    {N::ProductDefBasedRead, B, {N::Zunto_Read_ProductDefintionBased}, "copy", copy},
    {N::TranslateClassIVFaces, B, {N::Zunto_Read_Class4Faces}, "copy", copy},
    {N::TranslateClassIIFaces, B, {N::Zunto_Read_Class2Faces}, "copy", copy},
    {N::ReadProduct1stField, B, {N::Zunto_Read_Product1stField}, "copy", copy},
    {N::TranslateClassVFacetedSolid, B, {N::Zunto_Read_Class5FacetedSolid}, "copy", copy},
    {N::TranslateClassVISolid, B, {N::Zunto_Read_Class6Solid}, "copy", copy},
    {N::InterpretAngleAsDegree, B, {N::Zunto_Read_InterpretAngleAsDegreeIfReqd}, "copy", copy},
    {N::OverrideFaceColorWithBodyColor, B, {N::Zunto_Read_OverrideFaceColorWithBodyColor}, "copy", copy},
    {"TranslateFreePoints", B, {N::Zunto_Read_ReadFreePoints}, "copy", copy},
    {"TranslateLayersAndFilters", B, {N::Zunto_Read_TransferLayerAttribs, N::Zunto_Export_FileProperties_StepAP214},
     "copy to the first; if true, the second := true", layers},
    {N::FileTolerance, D, {N::Zunto_Write_Tolerance}, "copy (a finite number above zero)", copyTolerance},
    {N::EnableMultiLumpBody, B, {N::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart}, "copy", copy},
    {"UseShortName", B, {N::Zunto_WriteShortName}, "copy", copy},
    {N::TranslateWireAsClassIIWires, B, {R::SW, R::W3, R::W2}, "group rule F", group<R::ruleF>},
    {N::TranslateSolidAsNonManifoldSurface, B, {R::T, R::FT, R::FB, R::S, R::C2}, "group rule G", group<R::ruleG>},
    {N::TranslateSheetAsNonManifoldSurface, B, {R::S, R::C2, R::FB, R::T, R::FT}, "group rule H", group<R::ruleH>},
    {N::TranslateSheetAsClassIISurface, B, {R::S, R::C2}, "if true, copy to the first; copy to the second",
     sheetClass2},
    {N::AngleUnit, I, {N::Zunto_Write_AngleInDegrees}, "copy", copy},
    {N::FileLineLength, I, {N::Zunto_Write_FileLineLength}, "copy", copy},
    {N::FileLineIncrement, I, {N::Zunto_Write_FileLineIncrement}, "copy", copy},
    {N::StepFileStartLineNumber, I, {N::Zunto_Write_FileStartLineNo}, "copy", copy},
    {N::TranslateStepClassI, B, {N::Zunto_Read_Class1}, "copy", copy},
    {N::ExplodeClassIIWires, B, {N::Zunto_Import_Explode_Class2Wires}, "copy", copy},
    {N::TranslateClassIVAsTrim, B, {N::Zunto_Import_Class4Faces_AsTrim}, "copy", copy},
    {N::TranslateAllClass2SheetsInSingleBody, B, {N::Zunto_Read_Class2SurfsInSingleMultiLumpedBody}, "copy", copy},
    {"TranslateSelectionSets", B, {N::Zunto_Read_TransferSelectionSet}, "copy", copy},
    {N::CreateMultiLumpBody, B, {N::Zunto_Read_CreateMultiLumpBody}, "copy", copy},
    {N::WriteShortName, B, {N::Zunto_WriteShortName}, "copy", copy},
    {"ReadScaleFactor", D, {N::Zunto_ReadScaleFactor}, "copy", copy},
    {"WriteLengthUnit", I, {},
     "unit rule: 0 millimetre, 1 centimetre, 2 metre, 3 inch; 4 or 5 keep the write unit; others refused", unitRule},
    {N::TranslateWireAsClassIIIWires, B, {R::SW, R::W3}, "if true, the first := true; copy to the second",
     wireClass3},
};

const char* typeWord(TARVValue::Type t) {
    switch (t) {
    case TARVValue::Bool: return "a bool (true, false, 1 or 0)";
    case TARVValue::Int: return "an int";
    case TARVValue::Double: return "a number";
    default: return "a value";
    }
}

std::string valueText(const TARVValue& v) {
    Zr_String s;
    if (!v.GetValue(s)) return "no value";
    std::string out = TARVValue::TypeName(v.GetType());
    out += " ";
    if (v.GetType() == TARVValue::String || v.GetType() == TARVValue::WString) out += quoted(s.c_str());
    else out += s.str();
    return out;
}

// The value converted into the row's type; false with a message when it does not convert.
bool typedValue(const Row& row, const TARVValue& value, TARVValue& out, std::string& error) {
    if (row.type == TARVValue::Empty) {
        out = value;
        return true;
    }
    if (value.IsEmpty()) {
        error = "the option has no value";
        return false;
    }
    if (!value.ConvertTo(row.type, out)) {
        error = std::string("wants ") + typeWord(row.type) + ", not the " + valueText(value);
        return false;
    }
    return true;
}

} // namespace

int St_UserOptions::rowOf(const TARVString& name) {
    for (size_t i = 0; i < kRowCount; ++i) {
        // A row whose name begins with another ASCII letter is passed over
        // without converting its name.
        const unsigned char first = static_cast<unsigned char>(kRows[i].name[0]);
        if (first < 0x80 && name.charAt(0) != first) continue;
        if (TARVString(kRows[i].name) == name) return static_cast<int>(i + 1);
    }
    return 0;
}

bool St_UserOptions::applyRow(int no, const TARVValue& value, std::string& error) {
    if (no < 1 || no > static_cast<int>(kRowCount)) {
        error = "no such user option";
        return false;
    }
    const Row& row = kRows[no - 1];
    std::string why;
    TARVValue typed;
    bool ok = typedValue(row, value, typed, why);
    for (size_t i = 0; ok && i < kMaxTargets && row.targets[i]; ++i) {
        if (!TARVInternalOptionManager::GetOption(TARVString(row.targets[i]))) {
            why = "internal option " + quoted(row.targets[i]) + " is not registered (the engine has not started)";
            ok = false;
        }
    }
    if (ok) ok = row.fn(row, typed, why);
    if (!ok) error = "user option " + quoted(row.name) + ": " + why;
    return ok;
}

QELMResult St_UserOptions::apply(const St_UserOptionSource& source, std::vector<St_UserOptionProblem>* problems) {
    QELMResult result = QELMResult::Success;
    for (size_t i = 0; i < kRowCount; ++i) {
        const Row& row = kRows[i];
        const TARVOption* option = source.GetUserOption(TARVString(row.name));
        if (!option) continue;
        TARVValue value;
        option->GetValue(value); // an empty value stays empty and is reported below
        std::string error;
        if (applyRow(static_cast<int>(i + 1), value, error)) continue;
        result = QELMResult::Failure;
        if (problems) problems->push_back({row.name, error});
    }
    return result;
}

bool St_UserOptionSet::setText(const std::string& pair, std::string& error) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "a user option is given as NAME=VALUE, not \"" + pair + "\"";
        return false;
    }
    const std::string name = pair.substr(0, eq);
    const TARVString key(name.c_str());
    const int no = St_UserOptions::rowOf(key);
    if (no == 0) {
        error = "unknown user option \"" + name + "\" ('zunto options' lists them)";
        return false;
    }
    const Row& row = kRows[no - 1];
    const TARVValue text(pair.substr(eq + 1).c_str());
    TARVValue typed;
    std::string why;
    if (!typedValue(row, text, typed, why)) {
        error = "user option " + quoted(row.name) + ": " + why;
        return false;
    }
    set(key, typed);
    return true;
}

bool St_UserOptions::applyText(const std::string& pair, std::string& error) {
    St_UserOptionSet set;
    if (!set.setText(pair, error)) return false;
    std::vector<St_UserOptionProblem> problems;
    if (apply(set, &problems).IsSuccess()) return true;
    error = problems.empty() ? "the user option was not applied" : problems.front().text;
    return false;
}

std::vector<St_UserOptionInfo> St_UserOptions::describe() {
    std::vector<St_UserOptionInfo> out;
    out.reserve(kRowCount);
    const std::vector<St_OptionMapKey> mapKeys = St_OptionMap::entries();
    for (size_t i = 0; i < kRowCount; ++i) {
        const Row& row = kRows[i];
        const char* mapKey = "";
        const char* mapRule = nullptr;
        for (const St_OptionMapKey& k : mapKeys) {
            if (k.row != static_cast<int>(i + 1)) continue;
            mapKey = k.key;
            mapRule = k.ownRule;
        }
        St_UserOptionInfo info{static_cast<int>(i + 1), row.name, mapKey, row.type, {}, row.rule, mapRule};
        for (const char* key : row.targets)
            if (key) info.targets.push_back(key);
        if (row.fn == unitRule) info.targets.push_back("write unit");
        out.push_back(std::move(info));
    }
    return out;
}
