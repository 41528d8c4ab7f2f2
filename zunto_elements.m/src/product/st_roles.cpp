#include "st_roles.h"

ST_TABLE(St_ObjectRole,
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_));

bool St_IsObjectRole(const St_DataElement* e) { return dynamic_cast<const St_ObjectRole*>(e) != nullptr; }

ST_TABLE(St_RoleAssoc,
    ST_ROW(St_Reference, role_),
    ST_ROW(St_Reference, item_));

St_ObjectRole* St_RoleAssoc::getRole() const { return role_.get(); }

