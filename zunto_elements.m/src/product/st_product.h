// Products, formations and definitions: PRODUCT, PRODUCT_DEFINITION_FORMATION
// (and _WITH_SPECIFIED_SOURCE), PRODUCT_DEFINITION (and _WITH_ASSOCIATED_
// DOCUMENTS) and PRODUCT_DEFINITION_CONTEXT.
//
// Read elements keep the values of the file. References are kept as the
// file gives them; the typed answers (getProduct, getFormation, ...) check
// the kind of what they follow and answer null for anything else.
#pragma once

#include "st_appcontext.h"
#include "st_creator.h"
#include "st_described.h"
#include "st_enum.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"

#include <cstdint>
#include <vector>

class St_ProductDefinitionShape;
class St_Repository;

// Whether an element that names another replaces the one held as its
// back-link: the first one given, a write-side element (no instance number)
// or one of a lower instance number, so that the link does not depend on
// the order in which references resolve.
inline bool St_ReplacesBackLink(const St_DataElement* held, const St_DataElement* offered) {
    if (!offered) return false;
    if (!held || held == offered) return true;
    const int32_t a = held->getID();
    const int32_t b = offered->getID();
    return a <= 0 || b <= 0 || b < a;
}

// PRODUCT('id', 'name', 'description', (#context, ...)).
class St_Product : public St_Described, St_NonCopyable {
    ST_ENTITY(St_Product, "PRODUCT", "PRDCT")
    St_Product() = default;
    // The frame_of_reference list holds exactly the context.
    St_Product(Zr_String id, Zr_String name, Zr_String description, St_DataElement* context);

    // Replace the texts (ISO 10303-21 string form); null changes nothing.
    void setId(const char* text);
    void setName(const char* text);
    void setDescription(const char* text);
    const Zr_String& getId() const { return id_; }
    const TARVDynamicArray<St_DataElement*>& getContexts() const { return contexts_; }

private:
    Zr_String id_ = Zr_String("");
    TARVDynamicArray<St_DataElement*> contexts_;
};

// PRODUCT_DEFINITION_FORMATION('id', 'description', #product).
class St_ProductDefForm : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_ProductDefForm, "PRODUCT_DEFINITION_FORMATION", "PRDFFR")
    St_ProductDefForm() = default;
    St_ProductDefForm(Zr_String id, Zr_String description, St_DataElement* product);

    const Zr_String& getId() const { return id_; }
    const Zr_String& getDescription() const { return description_; }
    // of_product when it is a PRODUCT, else null.
    St_Product* getProduct() const;
    St_DataElement* getOfProduct() const { return product_; }

protected:
    Zr_String id_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_DataElement* product_ = nullptr;
};

// PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE(..., .make_or_buy.).
class St_ProductDefFormWthSpSrc : public St_ProductDefForm {
    ST_ENTITY(St_ProductDefFormWthSpSrc, "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE", "PDFWSS")
    St_ProductDefFormWthSpSrc() = default;
    // make_or_buy .NOT_KNOWN..
    St_ProductDefFormWthSpSrc(Zr_String id, Zr_String description, St_DataElement* product);

    const St_Enum& getMakeOrBuy() const { return makeOrBuy_; }

private:
    St_Enum makeOrBuy_ = St_Enum(St_Enum::E_NOT_KNOWN);
};

// PRODUCT_DEFINITION('id', 'description', #formation, #context).
class St_ProductDefinition : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_ProductDefinition, "PRODUCT_DEFINITION", "PRDDFN")
    St_ProductDefinition() = default;
    // The shape back-link stays null.
    St_ProductDefinition(Zr_String id, Zr_String description, St_DataElement* formation, St_DataElement* context);

    const Zr_String& getId() const { return id_; }
    const Zr_String& getDescription() const { return description_; }
    // The formation when it is one, else null.
    St_ProductDefForm* getFormation() const;
    St_DataElement* getFrameOfReference() const { return context_; }
    // The formation's product; null without formation or product.
    St_Product* getProduct() const;

    // The PRODUCT_DEFINITION_SHAPE whose definition this is (set while the
    // file is read); null when none names it. Of two, the lower instance
    // number is kept (St_ReplacesBackLink).
    St_ProductDefinitionShape* getProdDefShape() const { return shape_; }
    void setProdDefShape(St_ProductDefinitionShape* shape);

    // Names the definition and its product: the definition's id, the
    // product's id and name become the text and the product's description
    // "PART-" text "-DESC". The definition's own description is kept. Null
    // changes nothing.
    void setNameStr(const char* text) override;

protected:
    Zr_String id_ = Zr_String("");
    Zr_String description_ = Zr_String("");
    St_DataElement* formation_ = nullptr;
    St_DataElement* context_ = nullptr;

private:
    St_ProductDefinitionShape* shape_ = nullptr;
};

// PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS(..., (#document, ...)).
class St_PrdDefWthAssocDoc : public St_ProductDefinition {
    ST_ENTITY(St_PrdDefWthAssocDoc, "PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS", "PDWAD")

    void setNameStr(const char* text) override { St_ProductDefinition::setNameStr(text); }
    // The DOCUMENT entries of documentation_ids in file order (repeats
    // kept); other kinds, generic elements included, are skipped.
    TARVDynamicArray<St_DataElement*> getDocuments() const;
    const TARVDynamicArray<St_DataElement*>& getDocumentationIds() const { return documents_; }

private:
    TARVDynamicArray<St_DataElement*> documents_;
};

// PRODUCT_DEFINITION_CONTEXT('name', #application, 'life_cycle_stage').
class St_ProductDefinitionContext : public St_AppContextElement {
    ST_ENTITY(St_ProductDefinitionContext, "PRODUCT_DEFINITION_CONTEXT", "PRDFCN")

    const Zr_String& getLifeCycleStage() const { return stage_; }

private:
    Zr_String stage_ = Zr_String("");
};

using St_ProductCreator = St_Creator<St_Product>;
using St_ProductDefFormCreator = St_Creator<St_ProductDefForm>;
using St_ProductDefFormWthSpSrcCreator = St_Creator<St_ProductDefFormWthSpSrc>;
using St_ProductDefinitionCreator = St_Creator<St_ProductDefinition>;
using St_PrdDefWthAssocDocCreator = St_Creator<St_PrdDefWthAssocDoc>;
using St_ProductDefinitionContextCreator = St_Creator<St_ProductDefinitionContext>;

// One PRODUCT of a repository: its instance number, and its id and name as
// held (ISO 10303-21 string form) and decoded.
struct St_ProductListEntry {
    int32_t instance = -1;
    Zr_String id;
    Zr_String name;
    TARVString idText;
    TARVString nameText;
};

// Every PRODUCT element of the repository, in repository order. Generic
// PRODUCT records (when the class is not wired) are not listed.
std::vector<St_ProductListEntry> St_ListProducts(const St_Repository& repository);
