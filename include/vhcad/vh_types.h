/* Basic types of the engine's C interface: UTF-16 text units and the one-byte boolean. */
#ifndef VHCAD_VH_TYPES_H
#define VHCAD_VH_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
/* One UTF-16 code unit; texts at the boundary are NUL-terminated arrays of them. */
typedef char16_t vhChar;
#else
#include <stdbool.h>
#include <uchar.h>
typedef char16_t vhChar;
#endif

/* Every error buffer the host passes holds this many units, the terminator included. */
#define VH_ERROR_BUFFER_UNITS 256
/* The buffer the host's translate callback writes into. */
#define VH_TRANSLATION_UNITS 256

#endif
