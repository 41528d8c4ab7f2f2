#include "st_product.h"

#include "TARVStringISO1030321.h"
#include "st_documents.h"
#include "st_prodshape.h"
#include "st_repository.h"

#include <cstring>
#include <string>
#include <utility>

// --- PRODUCT -------------------------------------------------------------------

ST_TABLE(St_Product,
    ST_ROW(St_String, id_),
    ST_DESCRIBED_ROWS,
    ST_ROW(St_RefList, contexts_));

St_Product::St_Product(Zr_String id, Zr_String name, Zr_String description, St_DataElement* context)
    : St_Described(std::move(name), std::move(description)), id_(std::move(id)) {
    if (context) contexts_.append(context);
}

void St_Product::setId(const char* text) {
    if (text) id_ = Zr_String(text);
}

void St_Product::setName(const char* text) {
    if (text) name_ = Zr_String(text);
}

void St_Product::setDescription(const char* text) {
    if (text) description_ = Zr_String(text);
}

// --- formations ------------------------------------------------------------------

ST_TABLE(St_ProductDefForm,
    ST_ROW(St_String, id_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, product_));

St_ProductDefForm::St_ProductDefForm(Zr_String id, Zr_String description, St_DataElement* product)
    : id_(std::move(id)), description_(std::move(description)), product_(product) {}

St_Product* St_ProductDefForm::getProduct() const { return dynamic_cast<St_Product*>(product_); }

ST_TABLE(St_ProductDefFormWthSpSrc,
    ST_ROW(St_String, id_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, product_),
    ST_ROW(St_Enumeration, makeOrBuy_));

St_ProductDefFormWthSpSrc::St_ProductDefFormWthSpSrc(Zr_String id, Zr_String description, St_DataElement* product)
    : St_ProductDefForm(std::move(id), std::move(description), product) {}

// --- definitions -----------------------------------------------------------------

ST_TABLE(St_ProductDefinition,
    ST_ROW(St_String, id_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, formation_),
    ST_ROW(St_Reference, context_));

St_ProductDefinition::St_ProductDefinition(Zr_String id, Zr_String description, St_DataElement* formation,
                                           St_DataElement* context)
    : id_(std::move(id)), description_(std::move(description)), formation_(formation), context_(context) {}

St_ProductDefForm* St_ProductDefinition::getFormation() const { return dynamic_cast<St_ProductDefForm*>(formation_); }

St_Product* St_ProductDefinition::getProduct() const {
    const St_ProductDefForm* f = getFormation();
    return f ? f->getProduct() : nullptr;
}

void St_ProductDefinition::setProdDefShape(St_ProductDefinitionShape* shape) {
    if (St_ReplacesBackLink(shape_, shape)) shape_ = shape;
}

void St_ProductDefinition::setNameStr(const char* text) {
    if (!text) return;
    id_ = Zr_String(text);
    St_Product* product = getProduct();
    if (!product) return;
    product->setId(text);
    product->setName(text);
    product->setDescription((std::string("PART-") + text + "-DESC").c_str());
}

ST_TABLE(St_PrdDefWthAssocDoc,
    ST_ROW(St_String, id_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, formation_),
    ST_ROW(St_Reference, context_),
    ST_ROW(St_RefList, documents_));

TARVDynamicArray<St_DataElement*> St_PrdDefWthAssocDoc::getDocuments() const {
    TARVDynamicArray<St_DataElement*> out;
    for (St_DataElement* d : documents_) {
        if (!d || d->isGeneric()) continue;
        const char* s = d->getShortName();
        if (s && std::strcmp(s, TARVStepDocument::kShortName) == 0) out.append(d);
    }
    return out;
}

// --- PRODUCT_DEFINITION_CONTEXT ---------------------------------------------------

ST_TABLE(St_ProductDefinitionContext,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, frame_),
    ST_ROW(St_String, stage_));

// --- listing -------------------------------------------------------------------------

std::vector<St_ProductListEntry> St_ListProducts(const St_Repository& repository) {
    std::vector<St_ProductListEntry> out;
    // The elements named PRODUCT as the read filed them, when it listed
    // them; else every element is asked its name. Only those of the class
    // count (a generic PRODUCT is no product).
    const St_ReadTally* tally = repository.readTally();
    const std::vector<St_DataElement*>* named = tally ? tally->listed(St_Product::kLongName) : nullptr;
    auto isProduct = [](const St_DataElement* e) {
        const char* n = e ? e->name() : nullptr;
        return n && n[0] == 'P' && std::strcmp(n, St_Product::kLongName) == 0;
    };
    std::vector<St_DataElement*> walked;
    if (!named) {
        for (St_DataElement* e : repository.elements())
            if (isProduct(e)) walked.push_back(e);
        named = &walked;
    }
    for (St_DataElement* e : *named) {
        const auto* p = dynamic_cast<const St_Product*>(e);
        if (!p) continue;
        St_ProductListEntry entry;
        entry.instance = p->getID();
        entry.id = p->getId();
        entry.name = p->getName();
        TARVStringISO1030321Reader::ConvertFromASCII(entry.id, entry.idText);
        TARVStringISO1030321Reader::ConvertFromASCII(entry.name, entry.nameText);
        out.push_back(std::move(entry));
    }
    return out;
}
