/*
 * Names definitions and parts after the product text of their shape representation. getName finds
 * the representation and picks the table, productText supplies the text and unique adds a number
 * where the text is taken. The tables grow with each new element and tell elements apart by
 * address, so the elements must stay alive while names are asked for.
 */
#include "st_partnamemaker.h"

#include "TARVOptions.h"
#include "st_assemblycreator.h"
#include "st_product.h"
#include "st_shapecontainer.h"
#include "st_shaperep.h"

#include <algorithm>
#include <cstring>

namespace {

bool inTrimSet(char c) { return c == '\t' || c == ' ' || c == '.' || c == '\r' || c == '\n' || c == '"'; }

std::string folded(const std::string& text) {
    std::string key = text;
    // Only the letters A to Z are folded; other bytes, such as those of UTF-8 letters, stay as
    // they are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

std::string St_PartNameMaker::trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && inTrimSet(text[b])) ++b;
    while (e > b && inTrimSet(text[e - 1])) --e;
    return text.substr(b, e - b);
}

Zr_String St_PartNameMaker::productText(const St_BrepShapeRep* rep) const {
    if (!rep) return Zr_String(" ");
    if (const St_Product* product = index_ ? index_->getProductOfRep(rep) : nullptr) {
        const bool byId = TARVOptionUtils::GetBoolValue(
            TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_Product1stField), true);
        return byId ? product->getId() : product->getName();
    }
    if (const char* label = rep->getLabel()) return Zr_String(label);
    return Zr_String(" ");
}

std::string St_PartNameMaker::unique(Table& table, const void* element, const std::string& text) {
    std::vector<const void*>& list = table[folded(text)];
    auto at = std::find(list.begin(), list.end(), element);
    if (at == list.end()) {
        list.push_back(element);
        at = list.end() - 1;
    }
    // If one element asked for "Bolt" and another now asks for "BOLT", both share a list; the
    // second has k = 1 and gets "BOLT-1".
    const size_t k = static_cast<size_t>(at - list.begin());
    return k == 0 ? text : text + "-" + std::to_string(k);
}

bool St_PartNameMaker::getName(const St_BRepItem* element, Zr_String& out) {
    if (!element) return false;
    const St_BrepShapeRep* rep = nullptr;
    Table* table = nullptr;
    if (element->isSubAssm()) {
        const auto* definition = dynamic_cast<const St_BaseBRepDefinition*>(element);
        rep = definition ? definition->getShapeRep() : nullptr;
        if (!rep) return false;
        table = &definitions_;
    } else {
        const auto* body = dynamic_cast<const St_BodyTag*>(element);
        rep = body ? body->getBrep() : nullptr;
        table = &parts_;
    }
    const Zr_String text = productText(rep);
    const std::string raw(text.c_str(), text.length());
    // Trimming only decides whether there is a name; the name itself keeps its outer blanks. A
    // text refused here takes no number, as unique has not run yet.
    if (trim(raw).empty()) return false;
    out = Zr_String(unique(*table, element, raw));
    return true;
}
