// The link anchors of the entity units. Every source unit that defines entity
// classes (and registers their creators statically) provides one empty anchor
// function and adds it here as X(anchorName); the first engine start calls
// each once, which keeps the unit and its registrations in the library.
#pragma once

#define ST_ENTITY_UNITS(X) \
    X(linkUnit_st_appcontext) \
    X(linkUnit_st_assembly_usage) \
    X(linkUnit_st_bezier) \
    X(linkUnit_st_bolas) \
    X(linkUnit_st_boundarycurve) \
    X(linkUnit_st_bsplinecurve) \
    X(linkUnit_st_complexbspline) \
    X(linkUnit_st_compositecurve) \
    X(linkUnit_st_conics) \
    X(linkUnit_st_contexts) \
    X(linkUnit_st_documents) \
    X(linkUnit_st_group) \
    X(linkUnit_st_headerentities) \
    X(linkUnit_st_line) \
    X(linkUnit_st_management) \
    X(linkUnit_st_measures) \
    X(linkUnit_st_placement) \
    X(linkUnit_st_point) \
    X(linkUnit_st_presentationlayer) \
    X(linkUnit_st_prodshape) \
    X(linkUnit_st_product) \
    X(linkUnit_st_repitems) \
    X(linkUnit_st_reprelation) \
    X(linkUnit_st_roles) \
    X(linkUnit_st_shaperep) \
    X(linkUnit_st_surfacecurve) \
    X(linkUnit_st_trimmed) \
    X(linkUnit_st_trimselect) \
    X(linkUnit_st_units)
