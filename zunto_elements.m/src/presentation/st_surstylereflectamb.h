// How a rendered surface reflects light: SURFACE_STYLE_REFLECTANCE_AMBIENT
// and its subtypes _AMBIENT_DIFFUSE and _AMBIENT_DIFFUSE_SPECULAR. Read as
// typed elements; they give no colour and are never built when writing.
//
// Each record lists the attributes of its whole chain in the standard's
// order, the inherited ones first:
//   SURFACE_STYLE_REFLECTANCE_AMBIENT(ambient)
//   SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE(ambient, diffuse)
//   SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR(ambient, diffuse,
//       specular, specular_exponent, #specular_colour)
// A quoted name before the first value (no such attribute) is tolerated.
#pragma once

#include "st_creator.h"
#include "st_colours.h"
#include "st_sublist.h"

class St_SurStyReflectAmbient : public St_SupElement {
    ST_ENTITY(St_SurStyReflectAmbient, "SURFACE_STYLE_REFLECTANCE_AMBIENT", "SSRA")

    St_SurStyReflectAmbient() = default;
    explicit St_SurStyReflectAmbient(double ambient) : ambient_(ambient) {}

    double getAmbientReflectance() const { return ambient_; }

protected:
    double ambient_ = 0.0;
};

class St_SurStyReflectAmbientDiffuse : public St_SurStyReflectAmbient {
    ST_ENTITY(St_SurStyReflectAmbientDiffuse, "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE", "SSRAD")

    St_SurStyReflectAmbientDiffuse() = default;
    // The ambient reflectance 0.
    explicit St_SurStyReflectAmbientDiffuse(double diffuse) : diffuse_(diffuse) {}

    double getDiffuseReflectance() const { return diffuse_; }

protected:
    double diffuse_ = 0.0;
};

class St_SurStyReflectAmbientDiffuseSpecular : public St_SurStyReflectAmbientDiffuse {
    ST_ENTITY(St_SurStyReflectAmbientDiffuseSpecular, "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR", "SSRADS")

    St_SurStyReflectAmbientDiffuseSpecular() = default;
    // The ambient and diffuse reflectances 0; the colour is not owned.
    St_SurStyReflectAmbientDiffuseSpecular(double specular, double exponent, St_DataElement* colour)
        : specular_(specular), exponent_(exponent), colour_(colour) {}

    // The specular colour resolved: a COLOUR_RGB records this as its user.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    double getSpecularReflectance() const { return specular_; }
    double getSpecularExponent() const { return exponent_; }
    // A colour, or a record kept generic; null when the file gives none or
    // one of another kind (warned of).
    St_DataElement* getSpecularColour() const { return colour_; }

private:
    double specular_ = 0.0;
    double exponent_ = 0.0;
    St_Ref<St_ColourKind> colour_;
};

using St_SurStyReflectAmbientCreator = St_Creator<St_SurStyReflectAmbient>;
using St_SurStyReflectAmbientDiffuseCreator = St_Creator<St_SurStyReflectAmbientDiffuse>;
using St_SurStyReflectAmbientDiffuseSpecularCreator = St_Creator<St_SurStyReflectAmbientDiffuseSpecular>;
