/* Marks a function of the engine's C interface: visible from libVhCadEngine.so, unmangled. */
#ifndef VHCAD_VH_EXPORT_H
#define VHCAD_VH_EXPORT_H

#ifdef __cplusplus
#define VH_EXTERN_C extern "C"
#else
#define VH_EXTERN_C
#endif

#define VH_EXPORT VH_EXTERN_C __attribute__((visibility("default")))

#endif
