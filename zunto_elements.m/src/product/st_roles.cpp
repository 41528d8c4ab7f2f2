#include "st_roles.h"

const St_ParamRow St_ObjectRole::kParamTable[] = {
    ST_ROW(St_String, St_ObjectRole, name_),
    ST_ROW_OPT(St_String, St_ObjectRole, description_),
    ST_ROW_END,
};

bool St_IsObjectRole(const St_DataElement* e) { return dynamic_cast<const St_ObjectRole*>(e) != nullptr; }

const St_ParamRow St_RoleAssoc::kParamTable[] = {
    ST_ROW_CHECK(St_Reference, St_RoleAssoc, role_, St_IsObjectRole),
    ST_ROW(St_Reference, St_RoleAssoc, item_),
    ST_ROW_END,
};

St_ObjectRole* St_RoleAssoc::getRole() const { return dynamic_cast<St_ObjectRole*>(role_); }
