#pragma once

// Set when AddressSanitizer is built in, for the code that manages memory of
// its own and tells the sanitizer which parts of it may be touched.
#if defined(__SANITIZE_ADDRESS__)
#define DXFVANTOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DXFVANTOR_ADDRESS_SANITIZER 1
#endif
#endif
