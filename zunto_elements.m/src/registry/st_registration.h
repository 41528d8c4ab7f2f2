#pragma once

// Registers the select lists, creators and static creation observers; runs
// once, when the library is loaded.
void St_RegisterAll();
