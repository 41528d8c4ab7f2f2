#include "st_prodshape.h"

#include "st_assembly_usage.h"
#include "st_reprelation.h"

#include <cstring>
#include <utility>

// --- PRODUCT_DEFINITION_SHAPE ----------------------------------------------------

const St_ParamRow St_ProductDefinitionShape::kParamTable[] = {
    ST_ROW(St_String, St_ProductDefinitionShape, name_),
    ST_ROW_OPT(St_String, St_ProductDefinitionShape, description_),
    ST_ROW(St_Reference, St_ProductDefinitionShape, definition_),
    ST_ROW_END,
};

St_ProductDefinitionShape::St_ProductDefinitionShape(Zr_String name, Zr_String description, St_DataElement* definition)
    : name_(std::move(name)), description_(std::move(description)), definition_(definition) {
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

const St_ParamRow St_PropertyDefinition::kParamTable[] = {
    ST_ROW(St_String, St_PropertyDefinition, name_),
    ST_ROW_OPT(St_String, St_PropertyDefinition, description_),
    ST_ROW(St_Reference, St_PropertyDefinition, definition_),
    ST_ROW_END,
};

St_ProductDefinitionShape* St_PropertyDefinition::getProdDefShape() const {
    if (auto* shape = dynamic_cast<St_ProductDefinitionShape*>(definition_)) return shape;
    if (const auto* aspect = dynamic_cast<const St_ShapeAspect*>(definition_))
        return dynamic_cast<St_ProductDefinitionShape*>(aspect->getOfShape());
    return nullptr;
}

const St_ParamRow St_ShapeAspect::kParamTable[] = {
    ST_ROW(St_String, St_ShapeAspect, name_),
    ST_ROW_OPT(St_String, St_ShapeAspect, description_),
    ST_ROW(St_Reference, St_ShapeAspect, ofShape_),
    ST_ROW(St_Enumeration, St_ShapeAspect, productDefinitional_),
    ST_ROW_END,
};

// --- categories ---------------------------------------------------------------------

const St_ParamRow St_ProductCatagory::kParamTable[] = {
    ST_ROW(St_String, St_ProductCatagory, name_),
    ST_ROW_OPT(St_String, St_ProductCatagory, description_),
    ST_ROW_END,
};

St_ProductCatagory::St_ProductCatagory(Zr_String name, Zr_String description)
    : name_(std::move(name)), description_(std::move(description)) {}

const St_ParamRow St_ProductRelPdtCat::kParamTable[] = {
    ST_ROW(St_String, St_ProductRelPdtCat, name_),
    ST_ROW_OPT(St_String, St_ProductRelPdtCat, description_),
    ST_ROW(St_RefList, St_ProductRelPdtCat, products_),
    ST_ROW_END,
};

St_ProductRelPdtCat::St_ProductRelPdtCat(Zr_String name, Zr_String description, St_DataElement* product)
    : name_(std::move(name)), description_(std::move(description)) {
    if (product) products_.append(product);
}

const St_ParamRow St_ProductCatagoryRelation::kParamTable[] = {
    ST_ROW(St_String, St_ProductCatagoryRelation, name_),
    ST_ROW_OPT(St_String, St_ProductCatagoryRelation, description_),
    ST_ROW(St_Reference, St_ProductCatagoryRelation, category_),
    ST_ROW(St_Reference, St_ProductCatagoryRelation, subCategory_),
    ST_ROW_END,
};

St_ProductCatagoryRelation::St_ProductCatagoryRelation(Zr_String name, Zr_String description, St_DataElement* category,
                                                       St_DataElement* subCategory)
    : name_(std::move(name)), description_(std::move(description)), category_(category), subCategory_(subCategory) {}
