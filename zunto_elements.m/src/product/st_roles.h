// OBJECT_ROLE and ROLE_ASSOCIATION, read only: a named role and the element
// that plays it.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_described.h"
#include "st_sublist.h"

class St_ObjectRole : public St_Described {
    ST_ENTITY(St_ObjectRole, "OBJECT_ROLE", "OBJRL")
};

using St_ObjectRoleKind = St_ClassKind<St_ObjectRole>;

class St_RoleAssoc : public St_SupElement {
    ST_ENTITY(St_RoleAssoc, "ROLE_ASSOCIATION", "RLASS")
    // Null until read, or when the file's role is missing or no OBJECT_ROLE.
    St_ObjectRole* getRole() const;
    St_DataElement* getItemWithRole() const { return item_; }

private:
    St_Ref<St_ObjectRoleKind> role_;
    St_DataElement* item_ = nullptr;
};

using St_ObjectRoleCreator = St_Creator<St_ObjectRole>;
using St_RoleAssocCreator = St_Creator<St_RoleAssoc>;
