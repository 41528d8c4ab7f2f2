// Write-time switches the element model reads from the internal options.
#pragma once

struct St_WriteOptions {
    // Entity records are written with their short names.
    static bool shortNames();
};
