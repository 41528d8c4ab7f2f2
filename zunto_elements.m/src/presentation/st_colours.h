// The colour entities: COLOUR, COLOUR_SPECIFICATION, COLOUR_RGB,
// PRE_DEFINED_COLOUR and DRAUGHTING_PRE_DEFINED_COLOUR.
//
// getColor answers the colour an entity stands for: COLOUR_RGB its three
// components as read (no range check or scaling; there is no alpha, the
// transparency of a surface is a rendering property of its own), a
// draughting pre-defined colour the colour its name gives, every other
// colour none. An answer of false leaves the outputs as they were.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_presentationkind.h"
#include "st_sublist.h"

// COLOUR().
class St_Colour : public St_SupElement {
    ST_ENTITY(St_Colour, "COLOUR", "COLOUR")

    bool getColor(double&, double&, double&) const override { return false; }
    // The element that references the colour; only COLOUR_RGB keeps it (the
    // last one given).
    virtual void setUser(St_DataElement*) {}
    virtual St_DataElement* getUser() const { return nullptr; }
    // New components; only COLOUR_RGB takes them.
    virtual void setColor(double, double, double) {}
};

// A colour reference: a colour entity, or a generic element.
using St_ColourKind = St_PresKind<St_Colour>;

// The colours whose record is their name alone.
using St_NamedColour = St_Labelled<St_Colour>;

// COLOUR_SPECIFICATION('name').
class St_ColourSpecification : public St_NamedColour {
    ST_ENTITY_OF(St_ColourSpecification, St_NamedColour, "COLOUR_SPECIFICATION", "CLRSPC")
};

// COLOUR_RGB('name', red, green, blue).
class St_ColourRgb : public St_ColourSpecification {
    ST_ENTITY(St_ColourRgb, "COLOUR_RGB", "CLRRGB")
    St_ColourRgb() = default;
    // Write side: an empty name.
    St_ColourRgb(double r, double g, double b) : red(r), green(g), blue(b) {}

    bool getColor(double& r, double& g, double& b) const override;
    void setUser(St_DataElement* user) override { user_ = user; }
    St_DataElement* getUser() const override { return user_; }
    void setColor(double r, double g, double b) override;

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

private:
    // Not owned.
    St_DataElement* user_ = nullptr;
};

// PRE_DEFINED_COLOUR('name').
class St_PreDefinedColour : public St_NamedColour {
    ST_ENTITY_OF(St_PreDefinedColour, St_NamedColour, "PRE_DEFINED_COLOUR", "PRDFCL")
};

// DRAUGHTING_PRE_DEFINED_COLOUR('name'): one of the eight colours "black",
// "red", "green", "blue", "yellow", "magenta", "cyan", "white", each all in
// lower or all in upper case; any other name gives no colour.
class St_DraughtingPreDefColor : public St_PreDefinedColour {
    ST_ENTITY_OF(St_DraughtingPreDefColor, St_PreDefinedColour, "DRAUGHTING_PRE_DEFINED_COLOUR", "DPDC")
    bool getColor(double& r, double& g, double& b) const override;
};

// Tells the colour, when the target is one, that the element references it.
void St_TellColourUser(St_DataElement* target, St_DataElement* user);

// Base of the records whose last parameter is a colour: each tells the
// colour that it uses it, and answers the colour's colour (none without
// one).
template <typename Base>
class St_ColourUser : public Base {
    ST_PARAMETERS(St_ColourUser)
    St_ColourUser() = default;
    // Write side: the colour is not owned.
    explicit St_ColourUser(St_DataElement* used) : colour(used) {}

    void idCallback(St_Reader*, St_DataElement* target) override { St_TellColourUser(target, this); }
    bool getColor(double& r, double& g, double& b) const override { return St_ColourThrough(colour, r, g, b); }

    St_Ref<St_ColourKind> colour;
};

// The records of a colour alone, ENTITY(#colour).
template <typename Base>
St_Table St_ColourUser<Base>::paramTable() ST_TABLE_ROWS(ST_ROW(St_Reference, colour))

using St_ColourUserElement = St_ColourUser<St_SupElement>;

using St_ColourCreator = St_Creator<St_Colour>;
using St_ColourSpecificationCreator = St_Creator<St_ColourSpecification>;
using St_ColourRgbCreator = St_Creator<St_ColourRgb>;
using St_PreDefinedColourCreator = St_Creator<St_PreDefinedColour>;
using St_DraughtingPreDefColorCreator = St_Creator<St_DraughtingPreDefColor>;
