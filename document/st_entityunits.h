// The link anchors of the entity units. Every source unit that defines entity
// classes (and registers their creators statically) provides one empty anchor
// function and adds it here as X(anchorName); the first engine start calls
// each once, which keeps the unit and its registrations in the library.
#pragma once

#define ST_ENTITY_UNITS(X)
