// Write-time switches the element model reads from the internal options.
#pragma once

class TARVOption;

struct St_WriteOptions {
    // Entity records are written with their short names.
    static bool shortNames();

    // The option behind shortNames, as the engine start installs it; null
    // before the first start (long names).
    static const TARVOption* shortName;
};
