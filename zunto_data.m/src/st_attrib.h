// Attribute objects: the name, colour, line style and layer of an element,
// attached to it rather than held in the entity classes. Kinds are told
// apart by their type tag (getName); an object is taken as a colour, line or
// layer attribute when its tag is that kind's and it is an object of that
// kind's class (a foreign class carrying the tag is treated as a plain
// attribute: appended, never asked for a colour).
//
// An element owns every attribute attached to it. Attributes are made from a
// prototype: a caller fills a stack object made by the public default
// constructor, then St_Attrib::create gives the heap copy that belongs to
// the element, and the element's setAttrib takes it over.
//
// Attaching (setAttrib of St_SupElement and St_GenericDataElement, both
// through St_AttribAccess::attach):
// - null, or an attribute already in the element's list: nothing;
// - a colour or line attribute: with none of its kind attached, it is
//   appended. With one attached (the first of that kind, OLD), the new one
//   replaces OLD when the new one is the element's own (owner flag true):
//   OLD is removed and deleted, the new one appended at the end. A passed-on
//   attribute (owner flag false) never replaces anything: it is deleted and
//   OLD stays. So the latest own value wins, an own value beats one passed
//   on from an enclosing element, and of several passed-on values the first
//   stays. Each attached colour or line attribute is handed to the style
//   request hook (St_AttribAccess::styleRequest: the presentation manager's
//   createStyledItem, which does nothing while reading);
// - a layer attribute: an element is on each layer it is given, one
//   attribute per layer. A layer attribute of an assignment the element is
//   already on is deleted (an assignment that lists the element twice puts
//   it on its layer once); one without assignment (the host's) removes and
//   deletes the one without assignment already attached. Any other is
//   appended: the element is on both layers, the first attached answering
//   its layer name and id;
// - any other attribute (a name) is appended; earlier ones stay.
// The attribute's element becomes the element it is attached to.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"

#include <cstdint>

class St_DataElement;
class St_ColElemType;

// What a layer attribute reads of its layer assignment: the name and
// description as held (ISO 10303-21 string form) and the instance number.
// PRESENTATION_LAYER_ASSIGNMENT is one.
class St_LayerSource {
public:
    virtual ~St_LayerSource() = default;
    virtual const Zr_String& layerName() const = 0;
    virtual const Zr_String& layerDescription() const = 0;
    virtual int32_t layerId() const = 0;
};

class St_Attrib {
public:
    virtual ~St_Attrib();
    St_Attrib& operator=(const St_Attrib&) = delete;

    // The type tag of the class.
    virtual const char* getName() const = 0;
    // True when the other attribute's tag equals this one's (exact, case
    // sensitive).
    virtual bool isOfType(const St_Attrib& other) const;
    // A new attribute of the same class belonging to the element, owned by
    // the caller; null when it cannot be allocated.
    virtual St_Attrib* clone(St_DataElement* element) const = 0;

    St_DataElement* getElm() const { return element_; }
    void setElm(St_DataElement* element) { element_ = element; }

    // The prototype's clone for the element.
    static St_Attrib* create(const St_Attrib& prototype, St_DataElement* element) { return prototype.clone(element); }

protected:
    explicit St_Attrib(St_DataElement* element = nullptr) : element_(element) {}
    St_Attrib(const St_Attrib&) = default;

    St_DataElement* element_;
};

class St_NameAttrib : public St_Attrib {
public:
    static constexpr const char* kTag = "STRING_ATTRIB";

    St_NameAttrib() = default;
    const char* getName() const override { return kTag; }
    St_Attrib* clone(St_DataElement* element) const override;

    Zr_String getStr() const { return text_; }
    // The text becomes the given one; null changes nothing.
    void setStr(const char* text) {
        if (text) text_ = Zr_String(text);
    }

protected:
    St_NameAttrib(const St_NameAttrib&) = default;

private:
    Zr_String text_ = Zr_String("");
};

struct St_ColourStruct {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// Components are kept as given: no range check or scaling.
class St_ColourAttrib : public St_Attrib {
public:
    static constexpr const char* kTag = "COLOUR_ATTRIB";

    St_ColourAttrib() = default;
    const char* getName() const override { return kTag; }
    St_Attrib* clone(St_DataElement* element) const override;

    void getColor(double& r, double& g, double& b) const {
        r = red_;
        g = green_;
        b = blue_;
    }
    void setColor(const St_ColourStruct& c) { setColor(c.red, c.green, c.blue); }
    void setColor(double r, double g, double b) {
        red_ = r;
        green_ = g;
        blue_ = b;
    }
    // True when the colour was given to this element itself (its own styled
    // item on reading, the host on writing), false when passed on to it by
    // an element it bounds.
    bool isColOwner() const { return owner_; }
    void setColOwner(bool owner) { owner_ = owner; }

protected:
    St_ColourAttrib(const St_ColourAttrib&) = default;

private:
    double red_ = 0.0;
    double green_ = 0.0;
    double blue_ = 0.0;
    bool owner_ = false;
};

class St_LineAttrib : public St_Attrib {
public:
    static constexpr const char* kTag = "LINE_ATTRIB";

    enum St_LineType : int32_t {
        Continuous = 0,
        Chain = 1,
        ChainDoubleDash = 2,
        Dashed = 3,
        Dotted = 4,
        Pattern = 5, // the font set by the two lengths
        NoFont = 6,  // none, or one not recognised
    };

    St_LineAttrib() = default;
    const char* getName() const override { return kTag; }
    St_Attrib* clone(St_DataElement* element) const override;

    double getThickness() const { return thickness_; }
    void setThickness(double t) { thickness_ = t; }
    St_LineType getFont() const { return font_; }
    // Codes 0 to 5 are kept, anything else becomes NoFont.
    void setFont(St_LineType font) { setFont(static_cast<int>(font)); }
    void setFont(int font) { font_ = font >= Continuous && font <= Pattern ? static_cast<St_LineType>(font) : NoFont; }
    // Both pattern lengths, and the font Pattern.
    void setLengths(double first, double second) {
        length1_ = first;
        length2_ = second;
        font_ = Pattern;
    }
    void getLengths(double& first, double& second) const {
        first = length1_;
        second = length2_;
    }
    // Same meaning as the colour attribute's owner flag.
    bool isAttOwner() const { return owner_; }
    void setAttOwner(bool owner) { owner_ = owner; }

    // Font code of a pre-defined curve font name: "continuous", "chain",
    // "chain double dash", "dashed", "dotted", all lower or all upper case;
    // any other text, or null, gives NoFont.
    static int getFontType(const char* name);

protected:
    St_LineAttrib(const St_LineAttrib&) = default;

private:
    double thickness_ = 1e-6;
    St_LineType font_ = Continuous;
    double length1_ = 0.0;
    double length2_ = 0.0;
    bool owner_ = false;
};

// The layer of an element, from a PRESENTATION_LAYER_ASSIGNMENT (read) or
// from the host (write).
class TARVStepLayerAttrib : public St_Attrib {
public:
    static constexpr const char* kTag = "LAYER_ATTRIB";

    // A prototype: no element, no assignment, empty texts, id -1.
    TARVStepLayerAttrib() = default;
    const char* getName() const override { return kTag; }
    // Name, description and id are taken afresh from the assignment (a name
    // set with SetLayerName is not copied); without one: empty, id -1.
    St_Attrib* clone(St_DataElement* element) const override;

    // A new layer attribute for the element from the assignment (see the
    // constructor), owned by the caller.
    static TARVStepLayerAttrib* CreateLayerAttrib(const St_LayerSource* assignment, St_DataElement* element);

    TARVString GetLayerName() const { return name_; }
    TARVString GetLayerDescription() const { return description_; }
    int GetLayerId() const { return id_; }
    void SetLayerName(const TARVString& name) { name_ = name; }
    const St_LayerSource* getLayerAssign() const { return assignment_; }

protected:
    // Name and description: the assignment's, decoded from the ISO
    // 10303-21 string form; id: its instance number.
    TARVStepLayerAttrib(St_DataElement* element, const St_LayerSource* assignment);

private:
    TARVString name_;
    TARVString description_;
    const St_LayerSource* assignment_ = nullptr;
    int32_t id_ = -1;
};

// Attaching colours and curve styles handed to an element.
class St_ColourAttribUtil {
public:
    // When the element and the colour exist, the colour's kind equals the
    // element's data type, the kind is not 5 and the colour's own set flag
    // is true: a colour attribute with the owner flag and the colour's
    // components (for a body colour those of its surface part) is passed to
    // the element's setAttrib. Otherwise nothing.
    static void setColAtt(St_DataElement* element, const St_ColElemType* colour, bool owner);
};

class St_LineAttribUtil {
public:
    // For an element: a line attribute with the thickness, the font code
    // (0 to 5 kept, anything else 6) and the owner flag, passed to the
    // element's setAttrib.
    static void setLineAtt(St_DataElement* element, double thickness, int font, bool owner);
};

// The attribute list operations shared by the element classes that hold an
// attribute list (see the rules at the top of this file). Null entries are
// skipped everywhere.
class St_AttribAccess {
public:
    using List = TARVDynamicArray<St_Attrib*>;

    static void attach(List& list, St_DataElement* element, St_Attrib* attrib);
    // Where attach hands an attached colour or line attribute; installed by
    // the presentation manager when the library loads, null: nowhere.
    static void (*styleRequest)(St_DataElement* element, const St_Attrib& attrib);
    // Deletes every attribute and empties the list.
    static void deleteAll(List& list);

    // The attribute as one of the three kinds (tag and class), or null.
    static const St_ColourAttrib* asColour(const St_Attrib* a);
    static const St_LineAttrib* asLine(const St_Attrib* a);
    static const TARVStepLayerAttrib* asLayer(const St_Attrib* a);

    // The first attribute of the prototype's kind (by tag), or null.
    static St_Attrib* first(const List& list, const St_Attrib& kind);
    static const St_ColourAttrib* colour(const List& list);
    static const St_LineAttrib* line(const List& list);
    static const TARVStepLayerAttrib* layer(const List& list);

    // The element queries: true when an attribute of the kind was found;
    // otherwise the outputs stay as they were, except the layer id, which
    // is -1.
    static bool getColor(const List& list, double& r, double& g, double& b);
    static bool getCurveProp(const List& list, double& thickness, int& font);
    static bool getLayerName(const List& list, TARVString& name);
    static bool getLayerId(const List& list, int& id);
    // The names of every layer attribute, in the order attached.
    static TARVDynamicArray<TARVString> layerNames(const List& list);
};
