// Export macros of the three libraries. Each library is built with its
// *_BUILD macro defined and exports only what is marked; everything else is
// hidden (the build sets hidden visibility by default).
#ifndef ZEVO_EXPORT_H
#define ZEVO_EXPORT_H

#if defined(_WIN32)
#define ZEVO_DECL_EXPORT __declspec(dllexport)
#define ZEVO_DECL_IMPORT __declspec(dllimport)
#else
#define ZEVO_DECL_EXPORT __attribute__((visibility("default")))
#define ZEVO_DECL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(ZEVOAPI_BUILD)
#define ZEVOAPI_EXPORT ZEVO_DECL_EXPORT
#else
#define ZEVOAPI_EXPORT ZEVO_DECL_IMPORT
#endif

#if defined(ZEVOUTIL_BUILD)
#define ZEVOUTIL_EXPORT ZEVO_DECL_EXPORT
#else
#define ZEVOUTIL_EXPORT ZEVO_DECL_IMPORT
#endif

#if defined(DYLO_BUILD)
#define DYLO_EXPORT ZEVO_DECL_EXPORT
#else
#define DYLO_EXPORT ZEVO_DECL_IMPORT
#endif

#endif  // ZEVO_EXPORT_H
