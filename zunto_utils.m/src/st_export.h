// Symbol export of the translator library.
#pragma once

#ifndef ZUNTO_EXPORT
#if defined(_WIN32)
#define ZUNTO_EXPORT __declspec(dllexport)
#else
#define ZUNTO_EXPORT __attribute__((visibility("default")))
#endif
#endif
