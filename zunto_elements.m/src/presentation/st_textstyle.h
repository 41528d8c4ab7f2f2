// Text styles and approximation tolerances: TEXT_STYLE('name',
// #character_appearance) and APPROXIMATION_TOLERANCE(#tolerance), two
// members of the style select of a presentation style assignment. Neither is
// built when writing; both are read so that assignments resolve them.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_sublist.h"

// TEXT_STYLE('name', #character_appearance). The character appearance is
// held as read, of whatever kind.
class St_TextStyle : public St_SupElement {
    ST_ENTITY(St_TextStyle, "TEXT_STYLE", "TXTSTY")

    St_TextStyle() = default;
    // Neither is owned.
    St_TextStyle(const Zr_String& name, St_DataElement* characterAppearance)
        : name_(name), characterAppearance_(characterAppearance) {}

    // The colour of the characters: the text_colour of a
    // TEXT_STYLE_FOR_DEFINED_FONT appearance, or the curve style colour of a
    // CHARACTER_GLYPH_STYLE_STROKE or _OUTLINE; false, outputs untouched,
    // for any other appearance, a colour of no colour kind or none.
    bool getColor(double& r, double& g, double& b) const override;

    const Zr_String& getName() const { return name_; }
    St_DataElement* getCharacterAppearance() const { return characterAppearance_; }

private:
    Zr_String name_ = Zr_String("");
    St_DataElement* characterAppearance_ = nullptr;
};

// APPROXIMATION_TOLERANCE(#tolerance); it has no short name. The tolerance
// is held as read, of whatever kind.
class St_ApproxTol : public St_SupElement {
    ST_ENTITY(St_ApproxTol, "APPROXIMATION_TOLERANCE", "APPROXIMATION_TOLERANCE")

    St_ApproxTol() = default;
    // Not owned.
    explicit St_ApproxTol(St_DataElement* tolerance) : tolerance_(tolerance) {}

    St_DataElement* getTolerance() const { return tolerance_; }

private:
    St_DataElement* tolerance_ = nullptr;
};

using St_TextStyleCreator = St_Creator<St_TextStyle>;
using St_ApproxTolCreator = St_Creator<St_ApproxTol>;
