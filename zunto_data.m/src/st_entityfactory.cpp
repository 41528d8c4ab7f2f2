/*
 * Keeps one shared factory pointer, never deleted here, and a counter that every install steps,
 * even one of the same factory.
 */
#include "st_entityfactory.h"

St_EntityFactory* St_EntityFactory::installed_ = nullptr;
uint32_t St_EntityFactory::generation_ = 1;

St_EntityFactory* St_EntityFactory::install(St_EntityFactory* factory) {
    St_EntityFactory* previous = installed_;
    installed_ = factory;
    bumpGeneration();
    return previous;
}

void St_EntityFactory::forget(const Zr_String& name, bool compound, St_DataElement* element) {
    if (installed_) installed_->forgetElement(name, compound, element);
}

void St_EntityFactory::bumpGeneration() {
    // Wraps within 30 bits: 0x3FFFFFFF steps to 0, then becomes 1, so no generation is ever 0.
    generation_ = (generation_ + 1) & 0x3FFFFFFFu;
    if (generation_ == 0) generation_ = 1;
}
