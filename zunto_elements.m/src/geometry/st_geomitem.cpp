/*
 * Formats an item's warning only after its bit proves unset, so a repeated one costs no
 * formatting.
 */
#include "st_geomitem.h"

#include "Zr_ErrMgr.h"
#include "st_element.h"

#include <string>

void St_WarnOnceV(const St_DataElement& e, unsigned& flags, unsigned bit, const char* fmt, va_list args) {
    if (flags & bit) return;
    flags |= bit;
    const std::string text = TARVFormat(fmt, args);
    TARVWarningEvent::Fire("Entity #%d (%s): %s", e.getID(), e.name(), text.c_str());
}
