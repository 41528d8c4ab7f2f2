// Product definition shapes, property definitions, shape aspects and the
// product categories: PRODUCT_DEFINITION_SHAPE, PROPERTY_DEFINITION,
// SHAPE_ASPECT, PRODUCT_CATEGORY, PRODUCT_RELATED_PRODUCT_CATEGORY and
// PRODUCT_CATEGORY_RELATIONSHIP.
//
// A shape learns its neighbours while the file is read: its product
// definition or assembly usage (its own reference), and the shape
// definition representation and context-dependent shape representation that
// name it (their reference callbacks). When two elements of one kind name the
// same shape, the one of the lower instance number is kept, whatever the
// order in which the references resolved.
#pragma once

#include "st_creator.h"
#include "st_described.h"
#include "st_enum.h"
#include "st_product.h"
#include "st_sublist.h"

#include "TARVDynamicArray.h"
#include "Zr_String.h"

class St_NxtAssmUsage;
class St_CtxDpShpRep;

// PRODUCT_DEFINITION_SHAPE('name', 'description', #definition).
class St_ProductDefinitionShape : public St_Described, St_NonCopyable {
    ST_ENTITY(St_ProductDefinitionShape, "PRODUCT_DEFINITION_SHAPE", "PRDFSH")
    St_ProductDefinitionShape() = default;
    // Files the definition as product definition (also one with associated
    // documents) or as assembly usage; sets no back-link of it.
    St_ProductDefinitionShape(Zr_String name, Zr_String description, St_DataElement* definition);

    // A definition that resolves is filed, and given this shape as its
    // back-link.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    St_DataElement* getDefinition() const { return definition_; }
    // The definition when it is a product definition, else null.
    St_ProductDefinition* getProductDefinition() const { return productDefinition_; }
    // The definition when it is an assembly usage, else null.
    St_NxtAssmUsage* getNxtAssmUsage() const { return usage_; }

    St_DataElement* getShapeDefRep() const { return shapeDefRep_; }
    void setShapeDefRep(St_DataElement* element);
    St_CtxDpShpRep* getCtxDpShpRep() const { return ctxDpShpRep_; }
    void setCtxDpShpRep(St_CtxDpShpRep* element);

    // The DOCUMENT entries of a definition with associated documents; empty
    // for any other definition.
    TARVDynamicArray<St_DataElement*> getDocuments() const;

private:
    void file(St_DataElement* definition);

    St_DataElement* definition_ = nullptr;
    St_ProductDefinition* productDefinition_ = nullptr;
    St_DataElement* shapeDefRep_ = nullptr;
    St_NxtAssmUsage* usage_ = nullptr;
    St_CtxDpShpRep* ctxDpShpRep_ = nullptr;
};

// PROPERTY_DEFINITION('name', 'description', #definition).
class St_PropertyDefinition : public St_Described, St_NonCopyable {
    ST_ENTITY(St_PropertyDefinition, "PROPERTY_DEFINITION", "PRPDFN")

    St_DataElement* getDefinition() const { return definition_; }
    // The definition when it is a shape, or the shape of a shape aspect;
    // null for anything else (also an aspect of something else).
    St_ProductDefinitionShape* getProdDefShape() const;

private:
    St_DataElement* definition_ = nullptr;
};

// SHAPE_ASPECT('name', 'description', #of_shape, .product_definitional.).
class St_ShapeAspect : public St_Described, St_NonCopyable {
    ST_ENTITY(St_ShapeAspect, "SHAPE_ASPECT", "SHPASP")

    St_DataElement* getOfShape() const { return ofShape_; }
    // The logical code of product_definitional (1 .T., 2 .F., 4 .U.).
    const St_Enum& getProductDefinitional() const { return productDefinitional_; }

private:
    St_DataElement* ofShape_ = nullptr;
    St_Enum productDefinitional_;
};

// PRODUCT_CATEGORY('name', 'description').
class St_ProductCatagory : public St_Described, St_NonCopyable {
    ST_ENTITY(St_ProductCatagory, "PRODUCT_CATEGORY", "PRDCTG")
    St_ProductCatagory() = default;
    St_ProductCatagory(Zr_String name, Zr_String description) : St_Described(std::move(name), std::move(description)) {}
};

// PRODUCT_RELATED_PRODUCT_CATEGORY('name', 'description', (#product, ...)).
class St_ProductRelPdtCat : public St_Described, St_NonCopyable {
    ST_ENTITY(St_ProductRelPdtCat, "PRODUCT_RELATED_PRODUCT_CATEGORY", "PRPC")
    St_ProductRelPdtCat() = default;
    // The products list holds exactly the product.
    St_ProductRelPdtCat(Zr_String name, Zr_String description, St_DataElement* product);

    const TARVDynamicArray<St_DataElement*>& getProducts() const { return products_; }

private:
    TARVDynamicArray<St_DataElement*> products_;
};

// PRODUCT_CATEGORY_RELATIONSHIP('name', 'description', #category,
// #sub_category).
class St_ProductCatagoryRelation : public St_Described, St_NonCopyable {
    ST_ENTITY(St_ProductCatagoryRelation, "PRODUCT_CATEGORY_RELATIONSHIP", "PRCTRL")
    St_ProductCatagoryRelation() = default;
    St_ProductCatagoryRelation(Zr_String name, Zr_String description, St_DataElement* category,
                               St_DataElement* subCategory);

    St_DataElement* getCategory() const { return category_; }
    St_DataElement* getSubCategory() const { return subCategory_; }

private:
    St_DataElement* category_ = nullptr;
    St_DataElement* subCategory_ = nullptr;
};

using St_ProductDefinitionShapeCreator = St_Creator<St_ProductDefinitionShape>;
using St_PropertyDefinitionCreator = St_Creator<St_PropertyDefinition>;
using St_ShapeAspectCreator = St_Creator<St_ShapeAspect>;
using St_ProductCatagoryCreator = St_Creator<St_ProductCatagory>;
using St_ProductRelPdtCatCreator = St_Creator<St_ProductRelPdtCat>;
using St_ProductCatagoryRelationCreator = St_Creator<St_ProductCatagoryRelation>;
