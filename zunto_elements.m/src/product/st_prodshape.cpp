#include "st_prodshape.h"

#include "st_assembly_usage.h"
#include "st_reprelation.h"

#include <cstring>
#include <utility>

// --- PRODUCT_DEFINITION_SHAPE ----------------------------------------------------

ST_TABLE(St_ProductDefinitionShape,
    ST_DESCRIBED_ROWS,
    ST_ROW(St_Reference, definition_));

St_ProductDefinitionShape::St_ProductDefinitionShape(Zr_String name, Zr_String description, St_DataElement* definition)
    : St_Described(std::move(name), std::move(description)), definition_(definition) {
    file(definition);
}

void St_ProductDefinitionShape::file(St_DataElement* definition) {
    productDefinition_ = dynamic_cast<St_ProductDefinition*>(definition);
    usage_ = dynamic_cast<St_NxtAssmUsage*>(definition);
}

void St_ProductDefinitionShape::idCallback(St_Reader*, St_DataElement* target) {
    if (!target || target != definition_) return;
    file(target);
    if (productDefinition_) productDefinition_->setProdDefShape(this);
    if (usage_) usage_->setProdDefShape(this);
}

void St_ProductDefinitionShape::setShapeDefRep(St_DataElement* element) {
    if (St_ReplacesBackLink(shapeDefRep_, element)) shapeDefRep_ = element;
}

void St_ProductDefinitionShape::setCtxDpShpRep(St_CtxDpShpRep* element) {
    if (St_ReplacesBackLink(ctxDpShpRep_, element)) ctxDpShpRep_ = element;
}

TARVDynamicArray<St_DataElement*> St_ProductDefinitionShape::getDocuments() const {
    const auto* d = dynamic_cast<const St_PrdDefWthAssocDoc*>(definition_);
    return d ? d->getDocuments() : TARVDynamicArray<St_DataElement*>();
}

// --- PROPERTY_DEFINITION and SHAPE_ASPECT ---------------------------------------------

ST_TABLE(St_PropertyDefinition,
    ST_DESCRIBED_ROWS,
    ST_ROW(St_Reference, definition_));

St_ProductDefinitionShape* St_PropertyDefinition::getProdDefShape() const {
    if (auto* shape = dynamic_cast<St_ProductDefinitionShape*>(definition_)) return shape;
    if (const auto* aspect = dynamic_cast<const St_ShapeAspect*>(definition_))
        return dynamic_cast<St_ProductDefinitionShape*>(aspect->getOfShape());
    return nullptr;
}

ST_TABLE(St_ShapeAspect,
    ST_DESCRIBED_ROWS,
    ST_ROW(St_Reference, ofShape_),
    ST_ROW(St_Enumeration, productDefinitional_));

// --- categories ---------------------------------------------------------------------

ST_TABLE(St_ProductCatagory,
    ST_DESCRIBED_ROWS);

ST_TABLE(St_ProductRelPdtCat,
    ST_DESCRIBED_ROWS,
    ST_ROW(St_RefList, products_));

St_ProductRelPdtCat::St_ProductRelPdtCat(Zr_String name, Zr_String description, St_DataElement* product)
    : St_Described(std::move(name), std::move(description)) {
    if (product) products_.append(product);
}

ST_TABLE(St_ProductCatagoryRelation,
    ST_DESCRIBED_ROWS,
    ST_ROW(St_Reference, category_),
    ST_ROW(St_Reference, subCategory_));

St_ProductCatagoryRelation::St_ProductCatagoryRelation(Zr_String name, Zr_String description, St_DataElement* category,
                                                       St_DataElement* subCategory)
    : St_Described(std::move(name), std::move(description)), category_(category), subCategory_(subCategory) {}
