// The attribute stage that the reading stages own and hand to the host. It
// answers no attributes yet: every query is the host base's NotDone.
#pragma once

#include "TARVAttributeExporter.h"

class TARVStepAttributeExporter : public TARVVYKAttributeExporter {
public:
    TARVStepAttributeExporter() = default;
};
