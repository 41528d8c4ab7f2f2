#include "st_roles.h"

ST_TABLE(St_ObjectRole,
    ST_DESCRIBED_ROWS);

ST_TABLE(St_RoleAssoc,
    ST_ROW(St_Reference, role_),
    ST_ROW(St_Reference, item_));

St_ObjectRole* St_RoleAssoc::getRole() const { return role_.get(); }

