// Names of the assembly read stage's definitions and parts, made from the
// product of the shape representation concerned and kept unique: the first
// element that asks for a text gets the text, every further one the text, a
// hyphen and its number ("-1", "-2", ...) in the order of first asking; an
// element asked again gets its name again. Definitions and parts are
// numbered apart, so an assembly and a part may share a name. Texts that
// differ only in the case of their letters count as one text (the first
// element's spelling stays its own). Texts are of any length.
#pragma once

#include "Zr_String.h"

#include <string>
#include <unordered_map>
#include <vector>

class St_BRepItem;
class St_BrepShapeRep;
class St_ProductStructureIndex;

class St_PartNameMaker {
public:
    // index: the document's product structure (null: no products).
    explicit St_PartNameMaker(const St_ProductStructureIndex* index) : index_(index) {}

    // The name of a definition (an item that answers isSubAssm: a shape
    // representation, or the one a container wraps) or of a body, in the
    // file's string form; false, out untouched, when the element has no
    // product text with more than blanks, full stops, quotes, tabs and line
    // ends in it.
    bool getName(const St_BRepItem* element, Zr_String& out);
    // The product text of a representation: its product's id (its name
    // when Zunto_Read_Product1stField is off), else its own label, else " ".
    Zr_String productText(const St_BrepShapeRep* rep) const;
    // The text without the trim set (tab, blank, full stop, CR, LF, double
    // quote) at either end.
    static std::string trim(const std::string& text);

private:
    using Table = std::unordered_map<std::string, std::vector<const void*>>;
    static std::string unique(Table& table, const void* element, const std::string& text);

    const St_ProductStructureIndex* index_;
    Table parts_;
    Table definitions_;
};
