/*
 * Gives colours as red, green and blue parts, either stored in the entity or looked up from a
 * predefined name. A false result from getColor means the name is not known.
 */
#include "st_colours.h"

#include <cstring>

ST_EMPTY_TABLE(St_Colour);

ST_TABLE(St_ColourRgb,
    ST_ROW(St_String, label),
    ST_ROW(St_Real, red),
    ST_ROW(St_Real, green),
    ST_ROW(St_Real, blue));

bool St_ColourRgb::getColor(double& r, double& g, double& b) const {
    r = red;
    g = green;
    b = blue;
    return true;
}

void St_ColourRgb::setColor(double r, double g, double b) {
    red = r;
    green = g;
    blue = b;
}

bool St_DraughtingPreDefColor::getColor(double& r, double& g, double& b) const {
    static const struct {
        const char* lower;
        const char* upper;
        double r, g, b;
    } kColours[] = {
        {"black", "BLACK", 0, 0, 0},     {"red", "RED", 1, 0, 0},         {"green", "GREEN", 0, 1, 0},
        {"blue", "BLUE", 0, 0, 1},       {"yellow", "YELLOW", 1, 1, 0},   {"magenta", "MAGENTA", 1, 0, 1},
        {"cyan", "CYAN", 0, 1, 1},       {"white", "WHITE", 1, 1, 1},
    };
    const char* n = label.c_str();
    // Only all-lower or all-upper spellings match: "red" and "RED" give 1, 0, 0, while "Red"
    // returns false and leaves r, g and b untouched.
    for (const auto& c : kColours)
        if (std::strcmp(n, c.lower) == 0 || std::strcmp(n, c.upper) == 0) {
            r = c.r;
            g = c.g;
            b = c.b;
            return true;
        }
    return false;
}

void St_TellColourUser(St_DataElement* target, St_DataElement* user) {
    // A target that is not a colour is passed over silently.
    if (auto* colour = St_Cast<St_Colour>(target)) colour->setUser(user);
}
