// OBJECT_ROLE and ROLE_ASSOCIATION, read only: a named role and the element
// that plays it.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_sublist.h"

class St_ObjectRole : public St_SupElement {
    ST_ENTITY(St_ObjectRole, "OBJECT_ROLE", "OBJRL")
    St_ObjectRole() = default;
    const Zr_String& getName() const { return name_; }
    const Zr_String& getDescription() const { return description_; }

private:
    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
};

bool St_IsObjectRole(const St_DataElement* e);
using St_ObjectRoleKind = St_Kind<St_ObjectRole, St_IsObjectRole>;

class St_RoleAssoc : public St_SupElement {
    ST_ENTITY(St_RoleAssoc, "ROLE_ASSOCIATION", "RLASS")
    St_RoleAssoc() = default;
    // Null until read, or when the file's role is missing or no OBJECT_ROLE.
    St_ObjectRole* getRole() const;
    St_DataElement* getItemWithRole() const { return item_; }

private:
    St_Ref<St_ObjectRoleKind> role_;
    St_DataElement* item_ = nullptr;
};

using St_ObjectRoleCreator = St_Creator<St_ObjectRole>;
using St_RoleAssocCreator = St_Creator<St_RoleAssoc>;
