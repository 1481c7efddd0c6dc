#ifndef lumlog_h
#define lumlog_h

// The logging stream of the workbench. Usage:
//   LUM_INFO << "Loaded " << count << " files";
//   LUM_WARN << "Configuration Admin service unavailable, cannot set home page url.";
//   LUM_ERROR("Sylvar") << "Problems occurred when invoking code from plug-in: " << id;
// Each statement writes one line with the level, the source file, the line and the qualified name
// of the calling function.

#include "lumlogPseudoStream.h"

#if defined(__GNUC__) || defined(__clang__)
#define LUMLOG_FUNCTION __PRETTY_FUNCTION__
#elif defined(_MSC_VER)
#define LUMLOG_FUNCTION __FUNCSIG__
#else
#define LUMLOG_FUNCTION __func__
#endif

#define LUM_LOG(level) ::lumlog::PseudoStream(level, __FILE__, __LINE__, LUMLOG_FUNCTION)
#define LUM_INFO LUM_LOG(::lumlog::Info)
#define LUM_WARN LUM_LOG(::lumlog::Warning)
#define LUM_ERROR LUM_LOG(::lumlog::Error)

#endif
