// Identifier of an object handed across the host boundary: the object, the
// host's entity type of it, the stage that issued it and a type-name text
// ("St_BodyTag", "St_FaceTag", ...) that a stage tests when the identifier
// comes back to it, and an entity-type text for kinds the type constants do
// not tell ("selection_set"; the null string unless set). A copy refers to
// the same object; the identifier owns nothing. Two identifiers are equal
// when they refer to the same object, whatever their other fields say.
//
// An identifier also serves as an output holder: a writer stores the element
// it made as the object.
#pragma once

#include "Zr_String.h"

class TARVIdentifier {
public:
    enum EntityType : int {
        Unknown = 0,
        Body,
        Lump,
        Volume,
        Shell,
        Face,
        Loop,
        Coedge,
        Edge,
        Vertex,
        Curve,
        PCurve,
        Surface,
        ComponentDefinition,
        ComponentInstance,
    };

    // No object.
    TARVIdentifier() = default;
    TARVIdentifier(void* object, EntityType type, void* stage = nullptr, const char* typeName = nullptr)
        : object_(object), type_(type), stage_(stage), typeName_(typeName) {}

    void* GetObject() const { return object_; }
    void SetObject(void* object) { object_ = object; }
    EntityType GetEntityType() const { return type_; }
    void SetEntityType(EntityType type) { type_ = type; }
    // The issuing stage; null when none is recorded.
    void* GetStage() const { return stage_; }
    void SetStage(void* stage) { stage_ = stage; }
    // The type-name text; the null string when none is given.
    const Zr_String& GetTypeName() const { return typeName_; }
    void SetTypeName(const char* typeName) { typeName_ = Zr_String(typeName); }
    bool HasTypeName(const char* typeName) const { return !typeName_.isNull() && typeName_ == typeName; }
    const Zr_String& GetEntityTypeText() const { return typeText_; }
    void SetEntityTypeText(const char* text) { typeText_ = Zr_String(text); }
    bool HasEntityTypeText(const char* text) const { return !typeText_.isNull() && typeText_ == text; }

    // An identifier refers to an object.
    bool IsValid() const { return object_ != nullptr; }
    // Forgets everything.
    void Clear() { *this = TARVIdentifier(); }

    friend bool operator==(const TARVIdentifier& a, const TARVIdentifier& b) { return a.object_ == b.object_; }
    friend bool operator!=(const TARVIdentifier& a, const TARVIdentifier& b) { return a.object_ != b.object_; }

private:
    void* object_ = nullptr;
    EntityType type_ = Unknown;
    void* stage_ = nullptr;
    Zr_String typeName_;
    Zr_String typeText_;
};
