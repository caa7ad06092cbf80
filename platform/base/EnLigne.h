// QL_EN_LIGNE_OPTIMISE, written [[QL_EN_LIGNE_OPTIMISE]]: a small function of
// a hot path, inlined in optimized builds whatever the inlining budget left
// in the calling function or unit. Unoptimized builds (the sanitized ones)
// keep the call: inlining there would grow every object that uses it.
#pragma once

#if defined(__OPTIMIZE__)
#define QL_EN_LIGNE_OPTIMISE gnu::always_inline
#else
#define QL_EN_LIGNE_OPTIMISE
#endif
